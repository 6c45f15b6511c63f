#include "platform/LocalWait.h"

#include <QTimer>

namespace pv::platform {

void LocalWait::finish() {
    finished_ = true;
    loop_.quit();
}

bool LocalWait::run() {
    // A quit before exec() would be lost: a job that answered at once is not waited for.
    if (finished_)
        return true;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop_, &QEventLoop::quit);
    limit.start(limit_);
    loop_.exec(QEventLoop::ExcludeUserInputEvents);
    return finished_;
}

} // namespace pv::platform
