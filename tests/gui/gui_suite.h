#pragma once
// The studio's Qt Test cases live in several files; main_test.cpp runs every registered one.
#include <functional>
#include <memory>
#include <vector>

#include <QObject>

namespace vantor::gui {

using SuiteFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<SuiteFactory>& suites();

template <class T>
struct SuiteRegistration {
  SuiteRegistration() {
    suites().push_back([] { return std::make_unique<T>(); });
  }
};

}  // namespace vantor::gui
