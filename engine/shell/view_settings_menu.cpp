#include "engine/shell/view_settings_menu.h"

#include <string>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"

namespace vantor {

namespace {

MenuItem toggle(std::string label, std::function<bool()> check, std::function<void()> run, std::string key = {}) {
  MenuItem m;
  m.label = std::move(label);
  m.check = std::move(check);
  m.run = std::move(run);
  m.key = std::move(key);
  return m;
}

MenuItem choice(std::string label, std::function<bool()> check, std::function<void()> run) {
  MenuItem m = toggle(std::move(label), std::move(check), std::move(run));
  m.choice = true;
  return m;
}

}  // namespace

std::vector<MenuItem> targetSizeItems(Engine& e, Display& display) {
  std::vector<MenuItem> out;
  const std::optional<double> autoMM = display.autoTargetMM ? std::optional<double>(display.autoTargetMM()) : std::nullopt;
  for (const double mm : Display::TARGET_SIZES) {
    MenuItem m = choice(targetSizeChoice(mm, autoMM), [&display, mm] { return display.show().targetSize == mm; },
                        [&display, mm] { display.setTargetSize(mm); });
    m.preview = [&display, mm](bool on) { display.targetPreview = on ? std::optional<double>(mm) : std::nullopt; };
    out.push_back(std::move(m));
  }
  out.push_back(MenuItem::sep());
  MenuItem custom;
  custom.label = "Custom\u2026";
  custom.run = [&e, &display, autoMM] {
    NumberRequest ask;
    ask.title = "Target size";
    ask.message = "Length of the target frames\u2019 axes, in mm";
    const double current = display.show().targetSize;
    ask.value = current > 0 ? current : autoMM.value_or(20);
    ask.min = Display::TARGET_MIN;
    ask.max = Display::TARGET_MAX;
    ask.dp = 0;
    ask.unit = "mm";
    ask.live = [&display](std::optional<double> mm) { display.targetPreview = mm; };
    e.dialogs.askNumber(std::move(ask), [&display](std::optional<double> mm) {
      display.targetPreview.reset();
      if (mm) display.setTargetSize(*mm);
    });
  };
  out.push_back(std::move(custom));
  return out;
}

std::vector<MenuItem> viewSettingsItems(Engine& e, Display& display, Camera& camera, const ReadoutsSwitch& readouts) {
  std::vector<MenuItem> out;
  MenuItem projection;
  projection.label = "Projection";
  projection.sub = {choice("Perspective", [&camera] { return !camera.ortho; }, [&camera] { camera.ortho = false; }),
                    choice("Orthographic", [&camera] { return camera.ortho; }, [&camera] { camera.ortho = true; })};
  out.push_back(std::move(projection));
  out.push_back(MenuItem::sep());
  for (const ShowFlag& f : SHOW_FLAGS) {
    out.push_back(toggle(std::string(f.menu), [&display, &f] { return display.on(f); },
                         [&display, &f] { display.set(f, !display.on(f)); }));
    if (f.field == &RenderShow::triad || f.field == &RenderShow::jointAxes) out.push_back(MenuItem::sep());
  }
  MenuItem size;
  size.label = targetSizeLabel(display.show().targetSize);
  size.sub = targetSizeItems(e, display);
  out.push_back(std::move(size));
  out.push_back(MenuItem::sep());
  if (readouts.toggle)
    out.push_back(toggle("Readouts panel", [shown = readouts.shown] { return shown && shown(); }, readouts.toggle, "I"));
  MenuItem reset;
  reset.label = "Reset to defaults";
  reset.run = [&display] { display.reset(); };
  out.push_back(std::move(reset));
  return out;
}

}  // namespace vantor
