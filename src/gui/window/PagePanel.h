#pragma once

#include "view/WindowInterfaces.h"

#include <QStackedWidget>

// The page panel of a main window, which is also how the logic chooses its page.
class PagePanel final : public QStackedWidget, public PageSelector
{
public:
    using QStackedWidget::QStackedWidget;
    void SelectPage(int index) override { setCurrentIndex(index); }
};
