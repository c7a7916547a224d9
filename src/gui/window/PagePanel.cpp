#include "window/PagePanel.h"

#include <QApplication>
#include <QPointer>

namespace {

bool TakesTabFocus(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible()
           && w->isEnabled();
}

} // namespace

void PagePanel::SelectPage(int index)
{
    // A control hidden with its focus hands it to the next visible one in the window's
    // chain, which is outside the pages (Disconnect): Space there would act unseen.
    const QPointer<QWidget> before = QApplication::focusWidget();
    const bool wasShownHere = before && before->isVisible() && before->window() == window();
    setCurrentIndex(index);
    if (!wasShownHere || before->isVisible())
        return;
    QWidget *page = currentWidget();
    QWidget *now = QApplication::focusWidget();
    if (!page || (now && page->isAncestorOf(now)))
        return;
    // The window's chain runs in Tab order from the window itself.
    QWidget *const start = window();
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && TakesTabFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // A page with nothing to focus keeps it itself, so no hidden control holds it.
    page->setFocus(Qt::TabFocusReason);
}
