#pragma once

#include "view/WindowInterfaces.h"

#include <QStackedWidget>

// The page panel of a main window, which is also how the logic chooses its page. Every
// change of page goes through SelectPage: a focus that goes out of sight with the old page
// (also on a control that stands over it) moves to the first control of the new page.
class PagePanel final : public QStackedWidget, public PageSelector
{
public:
    using QStackedWidget::QStackedWidget;
    void SelectPage(int index) override;
};
