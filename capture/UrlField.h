#pragma once

#include <QLineEdit>

// A text box for a camera's URL that shows its password as "***" while it is
// not being edited (rtsp://user:***@host/live); url() is always the real text.
class UrlField : public QLineEdit {
    Q_OBJECT
public:
    explicit UrlField(QWidget* parent = nullptr);

    QString url() const;
    void setUrl(const QString& url);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showMasked();

    QString url_;
    bool editing_ = false;
};
