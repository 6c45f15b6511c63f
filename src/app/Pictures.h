#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace pv::app {

// The program's own pictures, drawn from vector files so they stay crisp at any scale.
// name is a file of the picture resource, e.g. "connect.svg".
QIcon picture(const QString& name);
// The picture rendered at size (logical pixels) for the screen's pixel ratio.
QPixmap pictureAt(const QString& name, QSize size, qreal devicePixelRatio);

} // namespace pv::app
