#pragma once
// Answers the next modal dialog of a given type while a test runs the
// command that opens it.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace vocora::test {

// Runs `answer` on the next modal dialog of type T while `action` runs;
// answers whether such a dialog came up.
template <typename T>
bool AnswerDialog(const std::function<void(T &)> &answer, const std::function<void()> &action)
{
    QTimer timer;
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()); dialog && !done) {
            done = true;
            answer(*dialog);
        }
    });
    timer.start(5);
    action();
    return done;
}

} // namespace vocora::test
