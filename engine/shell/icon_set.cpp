/*
 * Loads SVG icons by name, colours them and renders them to pixmaps. Both the file text and the
 * finished pixmaps are cached for the life of the set, so later calls with the same arguments
 * touch neither disk nor renderer.
 */
#include "engine/shell/icon_set.h"

#include <algorithm>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "engine/core/assets_folder.h"

namespace vantor {

IconSet::IconSet(QString dir) : dir_(std::move(dir)) {}

QString IconSet::defaultDir() {
  const AssetsFolder assets = AssetsFolder::find();
  return assets.found() ? QString::fromStdString((assets.dir() / "icons").string()) : QString();
}

QByteArray IconSet::source(const QString& name) const {
  auto it = sources_.find(name);
  if (it != sources_.end()) return *it;
  QByteArray text;
  // Names are plain identifiers; anything else could reach outside the icon folder.
  const bool plain = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
  if (plain && !dir_.isEmpty()) {
    QFile file(dir_ + "/" + name + ".svg");
    if (file.open(QIODevice::ReadOnly)) text = file.readAll();
  }
  // A failed read is cached too, as empty text, so a file added later is not seen by this set.
  sources_.insert(name, text);
  return text;
}

bool IconSet::has(const QString& name) const { return !source(name).isEmpty(); }

QPixmap IconSet::pixmap(const QString& name, const QColor& color, int size, qreal pixelRatio) const {
  // All that affects the pixels belongs in the key; an argument left out would return a pixmap
  // drawn for another request.
  const QString key = name + "|" + color.name(QColor::HexArgb) + "|" + QString::number(size) + "|" +
                      QString::number(pixelRatio);
  auto it = pixmaps_.find(key);
  if (it != pixmaps_.end()) return *it;
  // The pixmap is made in device pixels: size 18 at ratio 2 gives 36 by 36.
  const int device = qRound(size * pixelRatio);
  QPixmap pm(device, device);
  pm.fill(Qt::transparent);
  QByteArray svg = source(name);
  if (!svg.isEmpty()) {
    // The SVG gets the opaque colour, and the alpha is applied once through the painter's opacity.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(color.alphaF());
    renderer.render(&p, QRectF(0, 0, device, device));
  }
  // The ratio is set after painting, because before it the painter would scale the 36 px drawing
  // area again.
  pm.setDevicePixelRatio(pixelRatio);
  pixmaps_.insert(key, pm);
  return pm;
}

QIcon IconSet::icon(const QString& name, const QColor& color, int size) const {
  QIcon icon;
  // Two densities let Qt choose the sharper pixmap on a high-density screen.
  icon.addPixmap(pixmap(name, color, size, 1));
  icon.addPixmap(pixmap(name, color, size, 2));
  return icon;
}

}  // namespace vantor
