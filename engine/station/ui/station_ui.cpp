#include "engine/station/ui/station_ui.h"

#include <algorithm>

#include <QAction>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/program/path_text.h"
#include "engine/render/render.h"
#include "engine/render/render_show.h"
#include "engine/shell/shell.h"
#include "engine/shell/top_bar.h"
#include "engine/shell/view_widget.h"

namespace vantor {

namespace {

constexpr int kThumbWidth = 320;
constexpr int kThumbQuality = 78;

}  // namespace

StationUi::StationUi(Engine& e, Shell& shell) : QObject(&shell.window), e_(e), shell_(shell) {
  MainWindow& w = shell.window;
  // The window draws its own title row: the title shows in place of the product name there too.
  e_.station.shell.title = [&w](const std::string& t) {
    w.setWindowTitle(QString::fromStdString(t));
    if (auto* shown = w.topBar()->findChild<QLabel*>("productName")) shown->setText(QString::fromStdString(t));
  };
  shell.closeGuard = [this] {
    if (!e_.station.open) return CloseGuard{};
    return CloseGuard{[this] { return e_.station.open && e_.station.dirty; }, [this] { return e_.station.name; },
                      [this](std::function<void()> done) { e_.station.save([done](auto) { done(); }); }};
  };

  auto* button = new QToolButton(w.topBar());
  button->setText("Station");
  button->setObjectName("stationButton");
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  menu->setObjectName("stationMenu");
  auto add = [&](QMenu* to, const char* label, QKeySequence keys, std::function<void()> run) {
    QAction* a = to->addAction(label);
    if (!keys.isEmpty()) {
      a->setShortcut(keys);
      a->setShortcutContext(Qt::ApplicationShortcut);
      w.addAction(a);
    }
    QObject::connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
  };
  add(menu, "New…", QKeySequence::New, [this] { newStation(); });
  add(menu, "Open…", QKeySequence::Open, [this] { open(); });
  add(menu, "Save", QKeySequence::Save, [this] { save(); });
  add(menu, "Save as…", QKeySequence("Ctrl+Shift+S"), [this] { saveAs(); });
  QAction* closing = add(menu, "Close station", {}, [this] { close(); });
  menu->addSeparator();
  QAction* info = add(menu, "Info…", {}, [this] { editInfo(); });
  QMenu* library = menu->addMenu("Robot library");
  QMenu* remove = menu->addMenu("Remove robot");
  QAction* home = add(menu, "Set home to current pose", {}, [this] { setHome(); });
  menu->addSeparator();
  add(menu, "Export station file…", {}, [this] {
    e_.station.adoptUnlessOpen();
    e_.station.exportFile();
  });
  add(menu, "Import station file…", {}, [this] { e_.station.importFile(); });
  QObject::connect(menu, &QMenu::aboutToShow, this, [this, closing, info, library, remove, home] {
    closing->setEnabled(e_.station.open);
    info->setEnabled(e_.station.open);
    home->setEnabled(e_.library.active() != nullptr);
    fillRobotMenus(library, remove);
  });
  button->setMenu(menu);
  w.topBar()->controls()->insertWidget(0, button);

  installViewSeams();
  e_.station.title();
}

StationUi::~StationUi() { e_.station.shell = {}; }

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
    const int h = int(std::lround(double(kThumbWidth) * frame.height() / std::max(frame.width(), 1)));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!frame.scaled(kThumbWidth, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPEG", kThumbQuality))
      return std::nullopt;
    return "data:image/jpeg;base64," + jpeg.toBase64().toStdString();
  };
  s.cleared = [before = s.cleared, view] {
    if (before) before();
    view->forgetStation();
  };
  s.refresh = [view] { view->update(); };
}

void StationUi::newStation() {
  e_.station.confirmDiscard([this](bool discard) {
    if (!discard) return;
    std::vector<CatalogEntry> cat = e_.station.catalog();
    PickRequest pick{"New station", {"Empty station"}, 1, "Next"};
    for (const CatalogEntry& c : cat) pick.options.push_back(c.name);
    e_.dialogs.pick(pick, [this, cat](std::optional<size_t> chosen) {
      if (!chosen) return;
      std::optional<CatalogEntry> robot;
      if (*chosen > 0) robot = cat[*chosen - 1];
      e_.dialogs.ask({"Name of the new station", "Station", "Create"}, [this, robot](std::optional<std::string> name) {
        if (!name) return;
        e_.station.newStation(name->empty() ? "Station" : *name, robot, [this](std::optional<std::string> error) {
          if (error) e_.toast.show("Could not make the station: " + *error, "error");
        });
      });
    });
  });
}

void StationUi::open() {
  e_.station.confirmDiscard([this](bool discard) {
    if (!discard) return;
    e_.stations.list([this](StoreResult r) {
      if (!r.ok()) return e_.toast.show("Could not list the stations: " + *r.error, "error");
      std::vector<nlohmann::json> metas(r.value.begin(), r.value.end());
      auto modified = [](const nlohmann::json& m) { return m.value("modified", 0.0); };
      std::stable_sort(metas.begin(), metas.end(), [&](const auto& a, const auto& b) { return modified(a) > modified(b); });
      if (metas.empty()) return e_.toast.show("No saved stations yet", "warn");
      PickRequest pick{"Open a station", {}, 0, "Open"};
      for (const nlohmann::json& m : metas) pick.options.push_back(m.value("name", m.value("id", "")));
      e_.dialogs.pick(pick, [this, metas](std::optional<size_t> chosen) {
        if (!chosen) return;
        const nlohmann::json meta = metas[*chosen];
        e_.station.load(meta.value("id", ""), meta, [this](std::optional<std::string> error) {
          if (error) e_.toast.show("Could not open the station: " + *error, "error");
        });
      });
    });
  });
}

void StationUi::fillRobotMenus(QMenu* library, QMenu* remove) {
  library->clear();
  for (const CatalogEntry& c : e_.station.catalog()) {
    const std::string id = c.id;
    QObject::connect(library->addAction(QString::fromStdString(c.name)), &QAction::triggered, this,
                     [this, id] { addRobot(id); });
  }
  remove->clear();
  for (const LibraryEntry& en : e_.library.entries) {
    if (!en.rb) continue;
    const std::string key = en.key;
    QObject::connect(remove->addAction(QString::fromStdString(en.name)), &QAction::triggered, this,
                     [this, key] { removeRobot(key); });
  }
  remove->setEnabled(!remove->isEmpty());
}

void StationUi::save() {
  e_.station.adoptUnlessOpen();
  e_.station.save();
}

void StationUi::saveAs() {
  e_.station.adoptUnlessOpen();
  e_.station.saveAs();
}

void StationUi::close() { e_.station.close(); }

void StationUi::editInfo() {
  if (!e_.station.open) return;
  e_.dialogs.ask({"Description of \"" + e_.station.name + "\"", e_.station.desc, "Save"},
                 [this](std::optional<std::string> text) {
                   if (!text || !e_.station.open) return;
                   e_.station.setDesc(trimmed(*text), [this](std::optional<std::string> error) {
                     if (error)
                       e_.toast.show("Could not save the description: " + *error, "error");
                     else
                       e_.toast.show("Description saved", "ok");
                   });
                 });
}

void StationUi::addRobot(const std::string& catalogId) {
  std::optional<CatalogEntry> cat = e_.station.catalogEntry(catalogId);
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
