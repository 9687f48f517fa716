#pragma once
// The engine is made before the window whose dialog answers its questions: it gets this relay,
// which passes each question to the dialog once there is one and cancels it before.
#include "engine/core/dialogs.h"

namespace vantor {

class DialogsRelay : public Dialogs {
public:
  void setTarget(Dialogs* target) { target_ = target; }

  void confirm(ConfirmRequest r, std::function<void(bool)> a) override {
    target_ ? target_->confirm(std::move(r), std::move(a)) : a(false);
  }
  void choose(ChoiceRequest r, std::function<void(std::optional<std::size_t>)> a) override {
    target_ ? target_->choose(std::move(r), std::move(a)) : a(std::nullopt);
  }
  void ask(AskRequest r, std::function<void(std::optional<std::string>)> a) override {
    target_ ? target_->ask(std::move(r), std::move(a)) : a(std::nullopt);
  }
  void askNumber(NumberRequest r, std::function<void(std::optional<double>)> a) override {
    target_ ? target_->askNumber(std::move(r), std::move(a)) : a(std::nullopt);
  }
  void pick(PickRequest r, std::function<void(std::optional<std::size_t>)> a) override {
    target_ ? target_->pick(std::move(r), std::move(a)) : a(std::nullopt);
  }

private:
  Dialogs* target_ = nullptr;
};

}  // namespace vantor
