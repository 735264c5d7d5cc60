#pragma once
// A text that opens an address when clicked: blue, underlined, with the hand
// cursor; shown in its active colour while the mouse is over it.

#include <QColor>
#include <QLabel>
#include <QUrl>

namespace vocora {

class tLink : public QLabel {
    Q_OBJECT
public:
    explicit tLink(QWidget *parent = nullptr);
    tLink(const QString &url, const QString &caption, QWidget *parent = nullptr);

    QString URL() const { return url_; }
    void SetURL(const QString &url) { url_ = url; }
    // The shown text (no accelerator characters).
    QString URL_Caption() const { return text(); }
    void SetURL_Caption(const QString &caption) { setText(caption); }
    QColor ActiveColor() const { return activeColour_; }
    void SetActiveColor(const QColor &colour);

    // What a click opens: the URL, or the caption when the URL is blank; an
    // empty URL when that is not a web, mail or help address (refused).
    QUrl Target() const;
    // Opens the target with the desktop; false when refused or not opened.
    bool Open() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ShowColour(const QColor &colour);
    QString url_;
    QColor activeColour_{255, 0, 0};
};

} // namespace vocora
