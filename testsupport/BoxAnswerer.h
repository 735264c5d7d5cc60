#pragma once
// Answers the message boxes that come up while a test runs, in turn (OK when
// the script has run out), and keeps what they said.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            Seen.push_back({box->text(), box->windowTitle()});
            const QString answer = answers_.empty() ? "OK" : answers_.front();
            if (!answers_.empty())
                answers_.pop_front();
            for (QAbstractButton *button : box->buttons())
                if (button->text().remove('&') == answer) {
                    button->click();
                    return;
                }
            box->done(QMessageBox::Ok);
        });
        timer_.start(5);
    }
    std::vector<tSeenBox> Seen;

private:
    std::deque<QString> answers_;
    QTimer timer_;
};

} // namespace vocora::test
