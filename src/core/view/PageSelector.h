#pragma once

// The main window's page panel (PanelPages), seen from the logic that switches it.
class PageSelector
{
public:
    // Zero-based page indices of PanelPages.
    enum Page : int { ConsolePage = 0, CaptureResultsPage = 1, WiFiPage = 2 };

    virtual ~PageSelector() = default;
    virtual void SelectPage(int index) = 0;
};
