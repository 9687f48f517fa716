/*
 * Connects the station document to the window. The constructor gives e_.station.shell callbacks
 * for the title and the view, sets the window's close guard and registers the shortcuts, so the
 * station code can reach the screen without knowing the widgets. Control runs the other way in the
 * commands, which either show a view of the File page or call e_.station. Those that save the
 * session or change its robots call adoptUnlessOpen first, so that there is a station to work on.
 * The callbacks capture the window and the view, so the destructor takes them all back.
 */
#include "engine/station/ui/station_ui.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QBuffer>
#include <QHBoxLayout>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/program/path_text.h"
#include "engine/render/render.h"
#include "engine/render/render_show.h"
#include "engine/shell/elided_label.h"
#include "engine/shell/shell.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/clip_keys.h"
#include "engine/station/ui/start_page.h"
#include "engine/station/ui/undo_ui.h"

namespace vantor {

namespace {

// Keeps a checkable button pressed exactly while the watched widget is shown.
class ShownFollower : public QObject {
public:
  ShownFollower(QObject* parent, QAbstractButton* b) : QObject(parent), b_(b) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // setChecked does not emit clicked, so following the page here cannot run toggleFile again.
    // The filter returns false, so the page still gets its own show and hide events.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) b_->setChecked(event->type() == QEvent::Show);
    return false;
  }

private:
  QAbstractButton* b_;
};

constexpr int kThumbWidth = 320;
constexpr int kThumbQuality = 78;

}  // namespace

StationUi::StationUi(Engine& e, Shell& shell)
    : QObject(&shell.window), e_(e), shell_(shell), startPage_(new StartPage(e, shell)) {
  MainWindow& w = shell.window;
  // The window draws its own title row: the title shows in place of the product name there too.
  e_.station.shell.title = [&w](const std::string& t) {
    w.setWindowTitle(QString::fromStdString(t));
    if (auto* shown = w.tabRow()->findChild<ElidedLabel*>("productName")) shown->setLine(QString::fromStdString(t));
  };
  shell.closeGuard = [this] {
    // An empty guard stands for no open station. The dirty test below looks at open again, because
    // it runs later than this call, when the station may have been closed.
    if (!e_.station.open) return CloseGuard{};
    return CloseGuard{[this] { return e_.station.open && e_.station.dirty; }, [this] { return e_.station.name; },
                      [this](std::function<void()> done) { e_.station.save([done](auto) { done(); }); }};
  };

  // The keys work wherever the focus is; the menu only shows them.
  auto key = [&](QKeySequence keys, std::function<void()> run) {
    auto* a = new QAction(&w);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::ApplicationShortcut);
    // Qt serves an action's shortcut only once the action belongs to a widget, so each one is
    // added to the window.
    w.addAction(a);
    QObject::connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
  };
  key(QKeySequence::New, [this] { newStation(); });
  key(QKeySequence::Open, [this] { open(); });
  key(QKeySequence::Save, [this] { save(); });
  key(QKeySequence("Ctrl+Shift+S"), [this] { saveAs(); });
  new ClipKeys(e_, w.modal(), this);

  // The File button shows pressed while the page is up, however it was opened or left.
  QToolButton* file = w.tabRow()->fileButton();
  // A click flips a checkable button before this runs. With the page up and no station open,
  // toggleFile leaves the page as it is and no show or hide event follows, so the state is set
  // again from the page.
  QObject::connect(file, &QToolButton::clicked, this, [this, file] {
    toggleFile();
    file->setChecked(startPage_->isOpen());
  });
  startPage_->installEventFilter(new ShownFollower(startPage_, file));
  undoUi_ = new UndoUi(e_, shell_);

  installViewSeams();
  e_.station.title();
}

StationUi::~StationUi() { e_.station.shell = {}; }

// Fills in the callbacks that need the 3D view. Without a view they stay as they were. A missing
// renderer makes display answer with the default flags and setDisplay do nothing.
void StationUi::installViewSeams() {
  ViewWidget* view = shell_.window.view();
  if (!view) return;
  StationShell& s = e_.station.shell;
  s.display = [view]() -> nlohmann::ordered_json {
    nlohmann::ordered_json flags = nlohmann::ordered_json::object();
    Render* r = view->renderer();
    const RenderShow show = r ? r->show : RenderShow{};
    for (const ShowFlag& f : SHOW_FLAGS) flags[std::string(f.key)] = show.*f.field;
    flags["targetSize"] = show.targetSize;
    return flags;
  };
  s.setDisplay = [view](const nlohmann::json& flags) {
    Render* r = view->renderer();
    if (!r) return;
    // Keys that are unknown or hold the wrong type are skipped, and flags that are not listed keep
    // their present value.
    for (const auto& item : flags.items()) {
      if (item.key() == "targetSize" && item.value().is_number()) r->show.targetSize = item.value().get<double>();
      if (const ShowFlag* f = showFlag(item.key()); f && item.value().is_boolean()) r->show.*f->field = item.value().get<bool>();
    }
    view->update();
  };
  s.camera = [view]() -> nlohmann::ordered_json {
    const Camera& c = view->camera();
    return {{"az", c.az}, {"el", c.el}, {"radius", c.radius}, {"target", {c.target.x, c.target.y, c.target.z}}};
  };
  s.setCamera = [view](const nlohmann::json& c) {
    Camera& cam = view->camera();
    // Ends a camera animation first, so that it does not go on moving the values set below. The
    // JSON must hold az, el, radius and a target of three numbers.
    cam.cancelAnimation();
    cam.az = c["az"].get<double>();
    cam.el = c["el"].get<double>();
    cam.radius = c["radius"].get<double>();
    cam.target = {c["target"][0].get<double>(), c["target"][1].get<double>(), c["target"][2].get<double>()};
    view->update();
  };
  s.thumb = [view]() -> std::optional<std::string> {
    if (!view->isVisible() || view->width() <= 0) return std::nullopt;
    const QImage frame = view->grabFramebuffer();
    if (frame.isNull()) return std::nullopt;
    // Keeps the frame's proportions: 1600 by 900 gives 320 * 900 / 1600 = 180. That is why the
    // scaling below may ignore the aspect ratio.
    const int h = int(std::lround(double(kThumbWidth) * frame.height() / std::max(frame.width(), 1)));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!frame.scaled(kThumbWidth, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPEG", kThumbQuality))
      return std::nullopt;
    return "data:image/jpeg;base64," + jpeg.toBase64().toStdString();
  };
  // The callback already in place is captured before the assignment replaces it, and it runs
  // first.
  s.cleared = [before = s.cleared, view] {
    if (before) before();
    view->forgetStation();
  };
  s.refresh = [view] { view->update(); };
}

void StationUi::toggleFile() {
  if (startPage_->isOpen()) {
    // Without an open station the page stays up, as there is nothing behind it to go back to.
    if (e_.station.open) startPage_->hidePage();
    return;
  }
  startPage_->showView(e_.station.open ? "info" : "recent");
}

void StationUi::newStation() { startPage_->showView("new"); }

void StationUi::open() { startPage_->showView("recent"); }

void StationUi::save() {
  e_.station.adoptUnlessOpen();
  e_.station.save();
}

void StationUi::saveAs() {
  e_.station.adoptUnlessOpen();
  e_.station.saveAs();
}

void StationUi::close() { e_.station.close(); }

void StationUi::editInfo() { startPage_->showView("info"); }

void StationUi::addRobot(const std::string& catalogId) {
  std::optional<CatalogEntry> cat = e_.station.catalogEntry(catalogId);
  // An unknown id ends here, before adoptUnlessOpen could turn the session into a station for
  // nothing.
  if (!cat) return;
  e_.station.adoptUnlessOpen();
  e_.station.addRobot(*cat);
}

void StationUi::removeRobot(const std::string& key) {
  e_.station.adoptUnlessOpen();
  e_.station.removeRobot(key, false);
}

void StationUi::setHome() {
  LibraryEntry* current = e_.library.current();
  if (!current || !current->rb) return;
  e_.station.adoptUnlessOpen();
  e_.station.setHome(*current);
}

}  // namespace vantor
