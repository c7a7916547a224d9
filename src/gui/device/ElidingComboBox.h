#pragma once

#include <QComboBox>

// A drop-down list whose chosen row's text, where it is wider than the box (a larger desktop
// font, a long port name), ends in an ellipsis; resting the pointer on the box then shows the
// whole text. The open list is as wide as its widest row.
class ElidingComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The chosen row's text as far as the box shows it.
    QString ShownText() const;
};
