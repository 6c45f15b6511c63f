#pragma once

#include <QEventLoop>
#include <QObject>
#include <chrono>

namespace pv::platform {

// Waits for an asynchronous job in a local event loop, up to a limit, so that a job that never
// answers cannot hold the program forever. Meanwhile windows are painted and timers run, but no
// user input is taken, so no command can start underneath the one that waits.
//
//   LocalWait wait(std::chrono::seconds(5));
//   QObject::connect(job, &Job::finished, &wait, [&] { take(*job); wait.finish(); });
//   job->start();
//   if (!wait.run()) ... no answer in time
//
// Connections made to the wait end with it, so a job that answers after the limit reaches nobody.
class LocalWait : public QObject {
public:
    explicit LocalWait(std::chrono::milliseconds limit) : limit_(limit) {}

    // The job answered; before run() this counts as well.
    void finish();
    // Whether the job answered within the limit.
    bool run();

private:
    std::chrono::milliseconds limit_;
    QEventLoop loop_;
    bool finished_ = false;
};

} // namespace pv::platform
