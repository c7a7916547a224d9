#pragma once

class QString;

// A read-only text control of the program's own that the Edit menu copies from and selects
// all of, as it does with Qt's text editors.
class CopyableText
{
public:
    virtual ~CopyableText() = default;
    virtual bool HasSelectedText() const = 0;
    virtual bool IsEmpty() const = 0;
    // Puts the selected text on the clipboard.
    virtual void CopySelection() = 0;
    virtual void SelectAllText() = 0;
};
