/*
 * Builds the rows of the view's settings menu as data: each row pairs a label with callbacks that
 * read or change the display or camera when they run. The callbacks hold references to those
 * objects, so the objects must outlive the returned items. The main list nests the target size
 * list, whose rows also drive a temporary preview kept apart from the stored size.
 */
#include "engine/shell/view_settings_menu.h"

#include <string>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"

namespace vantor {

std::vector<MenuItem> targetSizeItems(Engine& e, Display& display) {
  std::vector<MenuItem> out;
  // The callback may be unset, so it is tested before the call; the result is read once here and
  // shared by the labels and the custom dialog.
  const std::optional<double> autoMM = display.autoTargetMM ? std::optional<double>(display.autoTargetMM()) : std::nullopt;
  for (const double mm : Display::TARGET_SIZES) {
    MenuItem m = MenuItem::chosen(targetSizeChoice(mm, autoMM), [&display, mm] { return display.show().targetSize == mm; },
                                  [&display, mm] { display.setTargetSize(mm); });
    // Leaving a row clears the preview, so the stored size shows again unless the row was chosen.
    m.preview = [&display, mm](bool on) { display.targetPreview = on ? std::optional<double>(mm) : std::nullopt; };
    out.push_back(std::move(m));
  }
  out.push_back(MenuItem::sep());
  out.push_back(MenuItem::action("Custom\u2026", [&e, &display, autoMM] {
    NumberRequest ask;
    ask.title = "Target size";
    ask.message = "Length of the target frames\u2019 axes, in mm";
    const double current = display.show().targetSize;
    // A stored size of 0 or less has no length to offer: with an automatic size of 35 the dialog
    // opens at 35, and with none at 20.
    ask.value = current > 0 ? current : autoMM.value_or(20);
    ask.min = Display::TARGET_MIN;
    ask.max = Display::TARGET_MAX;
    ask.dp = 0;
    ask.unit = "mm";
    ask.live = [&display](std::optional<double> mm) { display.targetPreview = mm; };
    e.dialogs.askNumber(std::move(ask), [&display](std::optional<double> mm) {
      // The preview is dropped whatever the answer, since typing may have set it; an empty answer
      // keeps the stored size.
      display.targetPreview.reset();
      if (mm) display.setTargetSize(*mm);
    });
  }));
  return out;
}

std::vector<MenuItem> viewSettingsItems(Engine& e, Display& display, Camera& camera, const ReadoutsSwitch& readouts) {
  std::vector<MenuItem> out;
  out.push_back(MenuItem::submenu(
      "Projection", {MenuItem::chosen("Perspective", [&camera] { return !camera.ortho; }, [&camera] { camera.ortho = false; }),
                     MenuItem::chosen("Orthographic", [&camera] { return camera.ortho; }, [&camera] { camera.ortho = true; })}));
  std::vector<MenuItem> quality;
  for (auto [label, q] : {std::pair{"Automatic", RenderQuality::automatic}, {"High", RenderQuality::high},
                          {"Fast", RenderQuality::fast}})
    quality.push_back(MenuItem::chosen(label, [&display, q = q] { return display.quality() == q; },
                                       [&display, q = q] { display.setQuality(q); }));
  out.push_back(MenuItem::submenu("Quality", std::move(quality)));
  out.push_back(MenuItem::sep());
  for (const ShowFlag& f : SHOW_FLAGS) {
    // The flag is captured by reference to its SHOW_FLAGS entry, not to a loop copy, so it stays
    // valid after the loop.
    out.push_back(MenuItem::toggled(std::string(f.menu), [&display, &f] { return display.on(f); },
                                    [&display, &f] { display.set(f, !display.on(f)); }));
    if (f.field == &RenderShow::triad || f.field == &RenderShow::jointAxes) out.push_back(MenuItem::sep());
  }
  out.push_back(MenuItem::submenu(targetSizeLabel(display.show().targetSize), targetSizeItems(e, display)));
  out.push_back(MenuItem::sep());
  // Without a toggle callback the row is left out; without a shown callback it stays but reads as
  // off.
  if (readouts.toggle)
    out.push_back(
        MenuItem::toggled("Readouts panel", [shown = readouts.shown] { return shown && shown(); }, readouts.toggle, "I"));
  out.push_back(MenuItem::action("Reset to defaults", [&display] { display.reset(); }));
  return out;
}

}  // namespace vantor
