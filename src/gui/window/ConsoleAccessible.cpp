/*
 * Exposes the console view to assistive technology as read-only multi-line text. Install registers
 * ConsoleFactory, through which Qt gets a ConsoleAccessible for each ConsoleView it asks about.
 * interface_cast hands out the same object as the text interface. Every offset is read from the
 * view or passed straight to it; sizes above INT_MAX are cut to INT_MAX by ToInt.
 */
#include "window/ConsoleAccessible.h"

#include "window/ConsoleView.h"

#include <QAccessible>

#include <algorithm>
#include <climits>

namespace {

QAccessibleInterface *ConsoleFactory(const QString &, QObject *object)
{
    // Returning null for any other object leaves it to Qt's other ways of building an interface.
    if (auto *view = qobject_cast<ConsoleView *>(object))
        return new ConsoleAccessible(view);
    return nullptr;
}

int ToInt(qsizetype n)
{
    // Only the upper end is cut: a negative value, such as the -1 from CharacterAt, passes through
    // unchanged.
    return int(std::min<qsizetype>(n, INT_MAX));
}

} // namespace

ConsoleAccessible::ConsoleAccessible(ConsoleView *view)
    : QAccessibleWidget(view, QAccessible::EditableText, QStringLiteral("Console"))
{
}

void ConsoleAccessible::Install()
{
    // A function-local static is initialised once, so the factory is installed only once however
    // often Install is called.
    static const bool installed = [] {
        QAccessible::installFactory(ConsoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ConsoleView *ConsoleAccessible::View() const
{
    return static_cast<ConsoleView *>(widget());
}

void *ConsoleAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ConsoleAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // The role says editable text, but the state says read-only: the caret and selection can move,
    // but the text cannot change.
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString ConsoleAccessible::text(QAccessible::Text which) const
{
    if (which == QAccessible::Value)
        return View()->Text();
    return QAccessibleWidget::text(which);
}

void ConsoleAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const ConsoleView *v = View();
    // Only index 0 exists. Its start and end are the anchor and cursor in order, and the outputs
    // stay 0 when nothing is selected.
    if (selectionIndex != 0 || !v->HasSelectedText())
        return;
    *startOffset = ToInt(std::min(v->AnchorPosition(), v->CursorPosition()));
    *endOffset = ToInt(std::max(v->AnchorPosition(), v->CursorPosition()));
}

int ConsoleAccessible::selectionCount() const
{
    return View()->HasSelectedText() ? 1 : 0;
}

void ConsoleAccessible::addSelection(int startOffset, int endOffset)
{
    // One selection at a time: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void ConsoleAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret.
    if (selectionIndex == 0)
        View()->SetSelection(View()->CursorPosition(), View()->CursorPosition());
}

void ConsoleAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        View()->SetSelection(startOffset, endOffset);
}

int ConsoleAccessible::cursorPosition() const
{
    return ToInt(View()->CursorPosition());
}

void ConsoleAccessible::setCursorPosition(int position)
{
    // Moving the caret also clears any selection.
    View()->SetSelection(position, position);
}

QString ConsoleAccessible::text(int startOffset, int endOffset) const
{
    const QString all = View()->Text();
    // Example with 10 characters: text(3, -1) gives the 7 characters from offset 3, text(8, 20)
    // gives 2, and an end before the start gives an empty string.
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    const qsizetype end = endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
    return all.mid(start, end - start);
}

int ConsoleAccessible::characterCount() const
{
    return ToInt(View()->Text().size());
}

QRect ConsoleAccessible::characterRect(int offset) const
{
    const QRect r = View()->CharacterRect(offset);
    // An offset outside the text gives a null rectangle from the view, which stays null; any other
    // rectangle is mapped from viewport to screen coordinates.
    if (r.isNull())
        return QRect();
    return QRect(View()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int ConsoleAccessible::offsetAtPoint(const QPoint &point) const
{
    return ToInt(View()->CharacterAt(View()->viewport()->mapFromGlobal(point)));
}

void ConsoleAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    View()->ScrollToText(startIndex, endIndex);
}

QString ConsoleAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One font and colour throughout.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
