#pragma once
// The named line icons, read from assets/icons/{name}.svg and drawn in a given colour. A name
// without a file draws an empty (transparent) icon, so a typo shows as a gap, not a crash.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vantor {

class IconSet {
public:
  // dir holds the .svg files; they use currentColor for their strokes. An empty dir holds none.
  explicit IconSet(QString dir);

  // The icons of the system's assets folder (AssetsFolder::find); empty, drawing every icon empty,
  // when there is no assets folder.
  static QString defaultDir();

  bool has(const QString& name) const;
  QPixmap pixmap(const QString& name, const QColor& color, int size, qreal pixelRatio = 1) const;
  QIcon icon(const QString& name, const QColor& color, int size = 18) const;

private:
  QByteArray source(const QString& name) const;

  QString dir_;
  mutable QHash<QString, QByteArray> sources_;
  mutable QHash<QString, QPixmap> pixmaps_;
};

}  // namespace vantor
