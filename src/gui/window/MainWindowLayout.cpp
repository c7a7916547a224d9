#include "window/MainWindowLayout.h"

#include <cstring>
#include <stdexcept>

namespace MainWindowLayout {

const Control &ControlNamed(const char *name)
{
    for (const Control &control : kControls)
        if (std::strcmp(control.name, name) == 0)
            return control;
    throw std::logic_error(std::string("no such control in the window layout: ") + name);
}

std::array<int, 4> SpreadCheckBoxes(int chartLeft, int chartWidth, int boxWidth)
{
    const int gap = int((chartWidth - 4.0 * boxWidth) / 5.0);
    const int step = boxWidth + gap;
    return {chartLeft + gap, chartLeft + gap + step, chartLeft + gap + 2 * step,
            chartLeft + gap + 3 * step};
}

} // namespace MainWindowLayout
