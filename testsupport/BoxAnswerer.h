#pragma once
// Answers the message boxes that come up while a test runs, in turn (OK when
// the script has run out), and keeps what they said.

#include "ui/MessageBox.h"

#include <QApplication>
#include <QTimer>

#include <deque>
#include <vector>

namespace vocora::test {

struct tSeenBox {
    QString Text;
    QString Caption;
};

class tBoxAnswerer {
public:
    explicit tBoxAnswerer(std::deque<QString> answers = {}) : answers_(std::move(answers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<TMyMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            Seen.push_back({box->Text(), box->windowTitle()});
            const QString answer = answers_.empty() ? "OK" : answers_.front();
            if (!answers_.empty())
                answers_.pop_front();
            if (!box->PressButton(answer))
                box->EndBy(tBoxEnd::Escape);
        });
        timer_.start(5);
    }
    std::vector<tSeenBox> Seen;

private:
    std::deque<QString> answers_;
    QTimer timer_;
};

} // namespace vocora::test
