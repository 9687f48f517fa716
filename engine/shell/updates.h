#pragma once
// The update window: checks the host for a newer version, downloads it with progress, speed and
// time left, asks about unsaved work, and installs it; each step is a card of one dialog. Every run
// is a numbered job: answers and host events of an ended job change nothing.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <nlohmann/json.hpp>

#include "engine/shell/updates_text.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace vantor {

struct Engine;
class HostClient;
class IconSet;
class Modal;

class Updates {
public:
  // host none: the browser preview, where updates are not offered. server names the update server
  // in the texts. now: seconds on a steady clock (tests give their own).
  Updates(Engine& e, Modal& modal, const IconSet& icons, HostClient* host, std::string server,
          std::function<double()> now = {});

  bool busy = false;
  int job = 0;
  // Called whenever busy changes, so the File page greys its button.
  std::function<void()> onBusyChanged;

  // Starts a check (nothing without the host or while busy).
  void check();
  // Empty when a check can start, else why not (the button's tooltip).
  std::string unavailableReason() const;

private:
  enum class Phase { idle, checking, downloading, ready, installing };

  void begin();
  void end();
  void card(const std::string& headline, QWidget* body, std::vector<struct ModalButton> buttons,
            std::function<void()> onClose, bool closable = true);
  void showChecking();
  void showUpToDate(const std::string& current);
  void startDownload(const nlohmann::json& found);
  void showDownloading();
  void progress(const nlohmann::json& payload);
  void downloaded();
  void ready();
  void install();
  void showInstalling();
  void fail(const std::string& title, const std::string& error);
  void cancelDownload(bool toast);

  Engine& e_;
  Modal& modal_;
  const IconSet& icons_;
  HostClient* host_;
  std::string server_;
  std::function<double()> now_;
  Phase phase_ = Phase::idle;
  std::string version_, current_, notes_;
  SpeedMeter speed_;
  QPointer<QProgressBar> bar_;
  QPointer<QLabel> line_;
};

}  // namespace vantor
