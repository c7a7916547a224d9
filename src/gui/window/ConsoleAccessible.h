#pragma once

#include <QAccessibleWidget>

class ConsoleView;

// What assistive technology sees of the console: a read-only multi-line text, with its
// text, length, caret, selection and the characters on screen. Qt asks for it through the
// factory that Install registers; the view tells of text and selection changes itself.
class ConsoleAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ConsoleAccessible(ConsoleView *view);

    // Registers the factory once per process; later calls do nothing.
    static void Install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text which) const override;

    // QAccessibleTextInterface. Offsets count UTF-16 code units of the console's text;
    // points and rectangles are in screen coordinates.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    ConsoleView *View() const;
};
