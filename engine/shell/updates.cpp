/*
 * Drives an update as a chain of dialog cards, from the check through the download and the
 * unsaved-work question to the install. begin() and end() both advance job, and each host answer
 * compares the number it captured, so an answer that outlives its run is dropped. Host events are
 * matched by phase_ instead and count only while downloading. busy stays true from begin() until
 * end(), also while a failure or up-to-date card is showing. bar_ and line_ point into the cards
 * and become null by themselves when those widgets are deleted.
 */
#include "engine/shell/form.h"
#include "engine/shell/updates.h"

#include <chrono>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/host_client.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/modal.h"
#include "engine/shell/theme.h"

namespace vantor {

using nlohmann::json;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* text(const std::string& s, const char* name, const char* role = nullptr) {
  auto* l = new QLabel(qs(s));
  l->setObjectName(name);
  l->setWordWrap(true);
  if (role) setStyleProperty(l, "role", role);
  return l;
}

QProgressBar* bar(bool indeterminate) {
  auto* b = new QProgressBar;
  b->setObjectName("updateBar");
  b->setTextVisible(false);
  // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
  b->setRange(0, indeterminate ? 0 : 100);
  b->setValue(0);
  return b;
}

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  // Both positions are inclusive, hence the + 1: "  ab " has its first at 2 and its last at 3,
  // giving a length of 2.
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A missing key or a value of another type gives an empty string, so callers needn't check first.
std::string textField(const json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Updates::Updates(Engine& e, Modal& modal, const IconSet& icons, HostClient* host, std::string server,
                 std::function<double()> now)
    : e_(e), modal_(modal), icons_(icons), host_(host), server_(std::move(server)), now_(now ? std::move(now) : steadySeconds) {
  if (!host_) return;
  // The listeners capture this and aren't removed here, so this object has to outlive the host's
  // event delivery.
  host_->listen("update-progress", [this](const json& payload) {
    if (phase_ == Phase::downloading) progress(payload);
  });
  host_->listen("update-downloaded", [this](const json&) {
    if (phase_ == Phase::downloading) downloaded();
  });
  host_->listen("update-failed", [this](const json& payload) {
    if (phase_ == Phase::downloading) fail("The update wasn’t downloaded", payload.is_string() ? payload.get<std::string>() : payload.dump());
  });
}

std::string Updates::unavailableReason() const {
  if (!host_) return "Updates are for the desktop app; this browser preview always runs the newest files.";
  if (busy) return "Already checking.";
  return "";
}

void Updates::begin() {
  ++job;
  busy = true;
  if (onBusyChanged) onBusyChanged();
}

// The job ends: its late answers and events no longer match.
void Updates::end() {
  ++job;
  phase_ = Phase::idle;
  bar_ = nullptr;
  line_ = nullptr;
  if (!busy) return;
  busy = false;
  if (onBusyChanged) onBusyChanged();
}

void Updates::card(const std::string& headline, QWidget* body, std::vector<ModalButton> buttons,
                   std::function<void()> onClose, bool closable) {
  auto* head = text(headline, "updateHeadline");
  QFont f = head->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.15);
  head->setFont(f);
  // Every button leaves this card for another step: the card's own close action is not run.
  for (ModalButton& b : buttons) {
    b.accepts = [this] {
      modal_.onClose = nullptr;
      return true;
    };
  }
  // The previous card's close action is dropped before open(), and the new one is set only after
  // it, so replacing one card with the next can't run either of them as a cancel.
  modal_.onClose = nullptr;
  modal_.open("Check for updates", column({head, body}), std::move(buttons), true);
  modal_.onClose = std::move(onClose);
  if (!closable)
    if (QToolButton* x = modal_.closeButton()) x->hide();
}

void Updates::check() {
  if (!host_ || busy) return;
  begin();
  phase_ = Phase::checking;
  showChecking();
  // The lambda keeps the number of the job that asked. Cancelling calls end(), which advances job,
  // so j no longer matches.
  host_->call("update_check", json::object(), [this, j = job](HostAnswer answer) {
    if (j != job) return;
    if (const auto* error = std::get_if<HostError>(&answer)) return fail("Couldn’t check for updates", error->text);
    const json* found = std::get_if<json>(&answer);
    if (!found || !found->is_object()) return fail("Couldn’t check for updates", "The host gave no answer");
    // An answer without a version string means there's nothing newer; only an object that has one
    // starts a download.
    if (!found->contains("version") || !(*found)["version"].is_string()) return showUpToDate(textField(*found, "current"));
    startDownload(*found);
  });
}

void Updates::showChecking() {
  bar_ = bar(true);
  card("Checking for updates…", column({text("Looking for a newer version on " + server_, "updateLine", "muted"), bar_}),
       {{"Cancel", [this] { end(); }, ""}}, [this] { end(); });
}

void Updates::showUpToDate(const std::string& current) {
  phase_ = Phase::idle;
  card("Vantor is up to date", text("Version " + current + " is the newest version.", "updateLine"),
       {{"OK", [this] { end(); }, "primary", true}}, [this] { end(); });
}

void Updates::startDownload(const json& found) {
  version_ = textField(found, "version");
  current_ = textField(found, "current");
  notes_ = trimmed(textField(found, "notes"));
  phase_ = Phase::downloading;
  // The meter counts from zero bytes at this moment, so it has to be started before the first
  // progress event is sampled.
  speed_.start(now_());
  showDownloading();
  host_->call("update_download", json::object(), [this, j = job](HostAnswer answer) {
    if (j != job) return;
    // Only an error matters here: success is taken from the update-downloaded event, not from this
    // answer.
    if (const auto* error = std::get_if<HostError>(&answer)) fail("The update wasn’t downloaded", error->text);
  });
}

void Updates::showDownloading() {
  QWidget* notes = nullptr;
  if (!notes_.empty()) notes = column({text("What’s new", "updateNotesTitle"), text(notes_, "updateNotes", "muted")});
  bar_ = bar(false);
  line_ = text("Starting the download…", "updateLine", "muted");
  card("Downloading version " + version_,
       column({text("You have " + current_ + ". Vantor restarts by itself when it’s installed.", "updateIntro"), notes, bar_,
               line_}),
       {{"Cancel", [this] { cancelDownload(true); }, ""}}, [this] { cancelDownload(true); });
}

void Updates::cancelDownload(bool toast) {
  if (host_) host_->call("update_cancel", json::object(), nullptr);
  // Cleared first so that close() can't call back into cancelDownload().
  modal_.onClose = nullptr;
  modal_.close();
  end();
  if (toast) e_.toast.show("Update cancelled");
}

void Updates::progress(const json& payload) {
  // A missing, non-numeric or negative value counts as absent. got then falls back to 0, while an
  // absent total turns the bar into a busy indicator and leaves the total and the time left out of
  // the line.
  auto count = [&payload](const char* key) -> std::optional<std::size_t> {
    if (!payload.contains(key) || !payload[key].is_number() || payload[key].get<double>() < 0) return std::nullopt;
    return static_cast<std::size_t>(payload[key].get<double>());
  };
  const std::size_t got = count("got").value_or(0);
  const std::optional<std::size_t> total = count("total");
  speed_.sample(now_(), got);
  if (bar_) {
    if (total) {
      bar_->setRange(0, 100);
      bar_->setValue(progressPercent(got, *total));
    } else {
      bar_->setRange(0, 0);
    }
  }
  if (line_) line_->setText(qs(progressLine(got, total, speed_.rate())));
}

void Updates::downloaded() {
  if (bar_) {
    bar_->setRange(0, 100);
    bar_->setValue(100);
  }
  // Leaving the downloading phase makes any further download events fail the listeners' phase
  // checks.
  phase_ = Phase::ready;
  ready();
}

void Updates::ready() {
  if (!(e_.station.open && e_.station.dirty)) return install();
  card("Version " + version_ + " is ready to install",
       text("“" + e_.station.name + "” has unsaved changes. Save them before Vantor restarts?", "updateLine"),
       {{"Cancel", [this] { cancelDownload(false); }, ""},
        {"Don’t save", [this] { install(); }, ""},
        {"Save and install", [this] {
           e_.station.save([this, j = job](std::optional<std::string>) {
             if (j != job) return;
             // The callback's argument is ignored; dirty tells whether the save took effect. If
             // it's still set, ready() asks again instead of installing over unsaved work.
             if (e_.station.dirty) return ready();
             install();
           });
         }, "primary", true}},
       [this] { cancelDownload(false); });
}

void Updates::install() {
  phase_ = Phase::installing;
  showInstalling();
  host_->call("update_install", json::object(), [this, j = job](HostAnswer answer) {
    if (j != job) return;
    if (const auto* error = std::get_if<HostError>(&answer)) fail("The update wasn’t installed", error->text);
  });
}

// Closing the card brings it back through a queued call, which runs only after the modal's own
// close handling has returned. The phase check keeps it from coming back once fail() has set the
// phase to idle.
void Updates::showInstalling() {
  bar_ = bar(true);
  // Esc or a click outside only draw the card again: the install can't be stopped halfway.
  card("Installing version " + version_,
       column({text("Vantor closes now, installs the update and opens again by itself.", "updateLine"), bar_}), {},
       [this] { QMetaObject::invokeMethod(&modal_, [this] { if (phase_ == Phase::installing) showInstalling(); }, Qt::QueuedConnection); },
       false);
}

// Shows a plain explanation with the raw error under it, selectable for copying. The phase goes
// idle at once, but busy stays set until the card is left through end().
void Updates::fail(const std::string& title, const std::string& error) {
  phase_ = Phase::idle;
  auto* icon = new QLabel;
  icon->setObjectName("updateAlert");
  icon->setPixmap(icons_.pixmap("alert", activeTheme().danger, 28, icon->devicePixelRatioF()));
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(icon, 0, Qt::AlignTop);
  line->addWidget(text(failureExplanation(error, server_), "updateExplanation"), 1);
  auto* raw = text(error, "updateError", "muted");
  raw->setTextInteractionFlags(Qt::TextSelectableByMouse);
  card(title, column({row, raw}),
       {{"Close", [this] { end(); }, ""},
        {"Try again", [this] {
           // end() has to come first, because check() returns at once while busy.
           end();
           check();
         }, "primary", true}},
       [this] { end(); });
}

}  // namespace vantor
