#pragma once

#include <QCheckBox>

// A series box of the results page. Its place and width come from the page; where it is
// narrower than its text needs, it draws the text cut short with an ellipsis, rather than
// cut off unmarked, and offers the whole text as its tooltip.
class SeriesCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateToolTip();
};
