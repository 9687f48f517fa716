// The update window against a scripted host: every card, the job counter that drops answers of an
// ended run, the progress line, the unsaved-work question and the failure explanations.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/host_client.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/modal.h"
#include "engine/shell/updates.h"
#include "engine/shell/updates_text.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

using nlohmann::json;

// Keeps every call for the test to answer, and sends events to the listeners.
struct ScriptedHost : HostClient {
  // The arguments of a call are not kept. An entry stays in the list after it is answered, so
  // count() covers every call made so far.
  struct Call {
    std::string name;
    std::function<void(HostAnswer)> answer;
  };
  // Nothing is answered from here, so the window stays in its waiting state until the test calls
  // answer(). That is what lets an answer arrive late or out of order.
  void call(const std::string& name, nlohmann::json, std::function<void(HostAnswer)> callback) override {
    calls.push_back({name, std::move(callback)});
  }
  void callRaw(const std::string&, Bytes, std::map<std::string, std::string>, std::function<void(HostAnswer)>) override {}
  void listen(const std::string& event, HostEventHandler handler) override { listeners[event].push_back(std::move(handler)); }
  // Handlers run at once, in the order they were added. An event without listeners does nothing.
  void send(const std::string& event, const json& payload = nullptr) {
    for (auto& h : listeners[event]) h(payload);
  }
  // The last call of that name, answered.
  void answer(const std::string& name, HostAnswer a) {
    // Searches from the newest call, so after a restart the answer goes to the current run. A test
    // that wants an earlier run's call takes it from calls directly.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) {
        if (it->answer) it->answer(std::move(a));
        return;
      }
    QFAIL(qPrintable(QString::fromStdString("no call of " + name)));
  }
  int count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&name](const Call& c) { return c.name == name; }));
  }
  std::vector<Call> calls;
  std::map<std::string, std::vector<HostEventHandler>> listeners;
};

// Members are built in the order they are declared, so the modal gets a finished window and icon
// set although it is set in the constructor's list. The update window comes last because it uses
// all the others. Its clock reads now, in seconds, which a test moves by hand.
struct Rig {
  Rig() : modal(new Modal(&window, e.toast, icons)) {
    window.resize(900, 700);
    // The window has to be on screen: in a hidden one every child reports isVisible() as false,
    // and the check that the close button is gone would prove nothing.
    window.show();
  }
  // The texts of the open card's labels, in order.
  QStringList texts() const {
    QStringList out;
    if (modal->card())
      for (QLabel* l : modal->card()->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out;
  }
  // A missing card or label gives an empty string, so a comparison fails with a readable message
  // instead of a crash.
  QString text(const char* name) const {
    QLabel* l = modal->card() ? modal->card()->findChild<QLabel*>(name) : nullptr;
    return l ? l->text() : QString();
  }
  void press(const QString& label) {
    QPushButton* b = modal->button(label);
    QVERIFY2(b, qPrintable("no button " + label));
    QTest::mouseClick(b, Qt::LeftButton);
  }
  Engine e;
  IconSet icons{IconSet::defaultDir()};
  QWidget window;
  Modal* modal;
  ScriptedHost host;
  double now = 0;
  Updates updates{e, *modal, icons, &host, "updates.example.com", [this] { return now; }};
};

// An answer with a "version" means an update was found. The notes have blank space around them to
// show that it is trimmed, and the date is null to show that this is accepted.
const json kFound = {{"current", "1.1.0"}, {"version", "1.2.0"}, {"notes", "\n  Faster jogging.  \n"}, {"date", nullptr}};

}  // namespace

class UpdatesWindowTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void aCancelledCheckIgnoresItsLateAnswer() {
    Rig r;
    r.updates.check();
    QCOMPARE(r.text("updateHeadline"), QString("Checking for updates…"));
    QCOMPARE(r.text("updateLine"), QString("Looking for a newer version on updates.example.com"));
    QVERIFY(r.updates.busy);
    QCOMPARE(QString::fromStdString(r.updates.unavailableReason()), QString("Already checking."));
    r.press("Cancel");
    QVERIFY(!r.modal->isOpen());
    QVERIFY(!r.updates.busy);

    r.updates.check();
    // This answer would start a download if it were accepted, so the unchanged headline and the
    // zero downloads show that it was dropped.
    r.host.calls.front().answer(kFound);  // the first run's answer comes late
    QCOMPARE(r.text("updateHeadline"), QString("Checking for updates…"));
    QCOMPARE(r.host.count("update_download"), 0);
    // Without a "version" the answer means that the installed one is the newest.
    r.host.answer("update_check", json{{"current", "1.1.0"}});
    QCOMPARE(r.text("updateHeadline"), QString("Vantor is up to date"));
    QCOMPARE(r.text("updateLine"), QString("Version 1.1.0 is the newest version."));
    r.press("OK");
    QVERIFY(!r.updates.busy);
  }

  void downloadShowsProgressSpeedAndTimeLeft() {
    Rig r;
    r.updates.check();
    // A found update starts downloading straight away, with no question in between.
    r.host.answer("update_check", kFound);
    QCOMPARE(r.text("updateHeadline"), QString("Downloading version 1.2.0"));
    QCOMPARE(r.text("updateIntro"), QString("You have 1.1.0. Vantor restarts by itself when it’s installed."));
    QCOMPARE(r.text("updateNotes"), QString("Faster jogging."));
    QCOMPARE(r.text("updateLine"), QString("Starting the download…"));
    QCOMPARE(r.host.count("update_download"), 1);
    const double mib = 1048576;
    r.now = 0.5;
    // 1 MiB in 0.5 s is 2 MiB/s. The remaining 9 MiB need 4.5 s, shown as 5, and the bar stands at
    // 10 %.
    r.host.send("update-progress", {{"got", mib}, {"total", 10 * mib}});
    QCOMPARE(r.text("updateLine"), QString("1.0 of 10.0 MB · 2.0 MB/s · about 5 s left"));
    QCOMPARE(r.modal->card()->findChild<QProgressBar*>()->value(), 10);
    r.now = 0.6;  // under 0.2 s since the last sample: the rate stays
    // With no total, the line loses its "of" part and the time left.
    r.host.send("update-progress", {{"got", 2 * mib}, {"total", nullptr}});
    QCOMPARE(r.text("updateLine"), QString("2.0 MB · 2.0 MB/s"));

    r.press("Cancel");
    QCOMPARE(r.host.count("update_cancel"), 1);
    QVERIFY(!r.modal->isOpen());
    QCOMPARE(QString::fromStdString(r.e.toast.items().back().text), QString("Update cancelled"));
    r.host.send("update-downloaded");  // belongs to the ended run
    QVERIFY(!r.modal->isOpen());
    QCOMPARE(r.host.count("update_install"), 0);
  }

  void unsavedWorkIsAskedAboutThenTheInstallCannotBeClosed() {
    Rig r;
    // Setting these fields is enough for the question to appear; no real station is opened.
    // Without them the install starts at once, as the next test shows.
    r.e.station.open = true;
    r.e.station.dirty = true;
    r.e.station.name = "Cell A";
    r.updates.check();
    r.host.answer("update_check", kFound);
    // The event counts only after the check has been answered, since it belongs to the download
    // which that answer starts.
    r.host.send("update-downloaded");
    QCOMPARE(r.text("updateHeadline"), QString("Version 1.2.0 is ready to install"));
    QCOMPARE(r.text("updateLine"), QString("“Cell A” has unsaved changes. Save them before Vantor restarts?"));
    QVERIFY(r.modal->button("Save and install"));
    r.press("Don’t save");
    QCOMPARE(r.text("updateHeadline"), QString("Installing version 1.2.0"));
    QCOMPARE(r.host.count("update_install"), 1);
    QVERIFY(!r.modal->closeButton()->isVisible());
    QTest::keyClick(r.modal, Qt::Key_Escape);
    // Gives a close that was merely queued the chance to happen before the headline is read again.
    QCoreApplication::processEvents();
    QCOMPARE(r.text("updateHeadline"), QString("Installing version 1.2.0"));

    // The error text is used twice: its wording selects the explanation, and the text itself is
    // shown unchanged below.
    r.host.answer("update_install", HostError{"The update's signature does not match its contents"});
    QCOMPARE(r.text("updateHeadline"), QString("The update wasn’t installed"));
    QCOMPARE(r.text("updateExplanation"),
             QString("The downloaded update failed its signature check, so it was not installed."));
    QCOMPARE(r.text("updateError"), QString("The update's signature does not match its contents"));
    r.press("Try again");
    // Trying again starts over from the check rather than repeating the install.
    QCOMPARE(r.host.count("update_check"), 2);
    QCOMPARE(r.text("updateHeadline"), QString("Checking for updates…"));
  }

  void aCleanStationInstallsAtOnceAndARejectedDownloadFails() {
    Rig r;
    r.updates.check();
    r.host.answer("update_check", kFound);
    r.host.send("update-downloaded");
    QCOMPARE(r.host.count("update_install"), 1);

    // A second rig, because the first one is now in the middle of installing.
    Rig s;
    s.updates.check();
    s.host.answer("update_check", kFound);
    s.host.send("update-failed", "Download request failed with status: 503");
    QCOMPARE(s.text("updateHeadline"), QString("The update wasn’t downloaded"));
    QCOMPARE(s.text("updateExplanation"),
             QString("Couldn’t reach updates.example.com. Check the internet connection and try again."));
    s.press("Close");
    QVERIFY(!s.updates.busy);
  }

  void withoutTheHostNothingStarts() {
    Engine e;
    IconSet icons{IconSet::defaultDir()};
    QWidget window;
    auto* modal = new Modal(&window, e.toast, icons);
    // A null host stands for running outside the desktop app: check() opens no card, and the
    // reason says why.
    Updates updates(e, *modal, icons, nullptr, "");
    updates.check();
    QVERIFY(!modal->isOpen());
    QCOMPARE(QString::fromStdString(updates.unavailableReason()),
             QString("Updates are for the desktop app; this browser preview always runs the newest files."));
  }

  // Qt Test runs the function of the same name without "_data" once for each row added here.
  void failureExplanationsByErrorText_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("explanation");
    const QString reach = "Couldn’t reach srv. Check the internet connection and try again.";
    const QString unread = "The update information on srv couldn’t be read. Try again later.";
    QTest::newRow("dns") << "Could not resolve host" << reach;
    // This row and the signature row use unusual capitals, to show that the case of the letters is
    // ignored.
    QTest::newRow("timed out") << "Operation TIMED OUT" << reach;
    QTest::newRow("signature") << "bad Signature" << "The downloaded update failed its signature check, so it was not installed.";
    // The text matches two explanations, so this row fixes which is tested first: a failed
    // download request counts as a connection problem even with a 404 in it.
    QTest::newRow("request wins over 404") << "Download request failed with status: 404" << reach;
    QTest::newRow("release json") << "Could not fetch a valid release JSON from x: status 500" << unread;
    QTest::newRow("404") << "status 404" << unread;
    QTest::newRow("other") << "disk full" << "Something went wrong while updating.";
  }
  void failureExplanationsByErrorText() {
    QFETCH(QString, error);
    QFETCH(QString, explanation);
    QCOMPARE(QString::fromStdString(failureExplanation(error.toStdString(), "srv")), explanation);
  }

  void progressTexts() {
    const std::size_t mib = 1048576;
    // 2.5 MiB are left at 500 KiB/s, which is 5.12 s and is rounded up to 6. Rates below 1 MB/s
    // are given in KB.
    QCOMPARE(QString::fromStdString(progressLine(mib / 2, 3 * mib, 500 * 1024.0)),
             QString("0.5 of 3.0 MB · 500 KB/s · about 6 s left"));
    // 199 MiB at 1.5 MiB/s take about 133 s, or 2.2 minutes, rounded up to 3.
    QCOMPARE(QString::fromStdString(progressLine(mib, 200 * mib, 1.5 * mib)),
             QString("1.0 of 200.0 MB · 1.5 MB/s · about 3 min left"));
    // With nothing left to fetch, the time is omitted.
    QCOMPARE(QString::fromStdString(progressLine(3 * mib, 3 * mib, 1.5 * mib)), QString("3.0 of 3.0 MB · 1.5 MB/s"));
    QCOMPARE(QString::fromStdString(progressLine(mib, std::nullopt, std::nullopt)), QString("1.0 MB"));
    // More bytes than announced would make 125 %, so the value is capped.
    QCOMPARE(progressPercent(5, 4), 100);
    SpeedMeter m;
    m.start(0);
    // Too soon after the start to give a rate. The sample is not kept as a base either: measured
    // from it, the next one would show no progress, yet it gives 1000 bytes over the full second.
    m.sample(0.1, 1000);
    QVERIFY(!m.rate());
    m.sample(1, 1000);
    QCOMPARE(*m.rate(), 1000.0);
    m.sample(2, 3000);
    // The last second brought 2000 bytes. The new rate counts for 0.3 and the old one for 0.7,
    // which makes 1300 and keeps the display from jumping.
    QCOMPARE(*m.rate(), 0.7 * 1000 + 0.3 * 2000);
  }
};

static SuiteRegistration<UpdatesWindowTest> registration;

}  // namespace vantor::gui

#include "updates_window_test.moc"
