#include "app/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace pv::app {
namespace {

QString pathOf(const QString& name) {
    static const bool registered = (registerPictures(), true);
    (void)registered;
    return ":/pictures/" + name;
}

} // namespace

QIcon picture(const QString& name) {
    return QIcon(pathOf(name));
}

QPixmap pictureAt(const QString& name, QSize size, qreal devicePixelRatio) {
    QSvgRenderer renderer(pathOf(name));
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace pv::app
