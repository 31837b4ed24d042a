// View settings: list style, colours, window position, the detail pane and
// staying on top. Each command changes the window at once and then writes
// its setting; when the write fails, the change holds for this run only.

#include <QAction>
#include <QPalette>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "gui/Prompter.h"
#include "manager/MainForm.h"
#include "platform/Colour.h"

namespace {

// The width the detail pane takes each time it is shown again.
constexpr int kDetailPaneWidth = 180;

// A colour as the settings file keeps it: its name where it has one, else
// "$" and eight hexadecimal digits.
std::string colourText(const QColor& colour) {
    return platform::ColourToText(
        platform::ColourFromRgb(colour.red(), colour.green(), colour.blue()));
}

QColor paletteColour(const QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(role);
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace

// ---- list style ------------------------------------------------------------

void TFrmMain::Menu_SmallIcons2Click() {
    ListViewSoft->setViewStyle(TSoftListView::ViewStyle::SmallIcon);
    FSettings->SetIconType(1);
}

void TFrmMain::Menu_BigIcons2Click() {
    ListViewSoft->setViewStyle(TSoftListView::ViewStyle::Icon);
    FSettings->SetIconType(2);
}

void TFrmMain::Menu_Report1Click() {
    ListViewSoft->setViewStyle(TSoftListView::ViewStyle::Report);
    FSettings->SetIconType(3);
}

// ---- colours ---------------------------------------------------------------
// The dialog opens on the control's current colour; Cancel changes nothing.

void TFrmMain::Menu_SetBgcolorClick() {
    const std::optional<QColor> chosen =
        prompter_.chooseColour(this, ListViewSoft->backgroundColour());
    if (!chosen) return;
    ListViewSoft->setColours(*chosen, ListViewSoft->textColour());
    FSettings->SetListViewBackColor(colourText(*chosen));
}

void TFrmMain::Menu_SetFontColorClick() {
    const std::optional<QColor> chosen = prompter_.chooseColour(this, ListViewSoft->textColour());
    if (!chosen) return;
    ListViewSoft->setColours(ListViewSoft->backgroundColour(), *chosen);
    FSettings->SetListViewFontColor(colourText(*chosen));
}

void TFrmMain::Menu_SetBgcolor2Click() {
    const std::optional<QColor> chosen =
        prompter_.chooseColour(this, paletteColour(TreeSoftType, QPalette::Base));
    if (!chosen) return;
    setPaletteColour(TreeSoftType, QPalette::Base, *chosen);
    FSettings->SetTreeViewBackColor(colourText(*chosen));
}

void TFrmMain::Menu_SetFontColor2Click() {
    const std::optional<QColor> chosen =
        prompter_.chooseColour(this, paletteColour(TreeSoftType, QPalette::Text));
    if (!chosen) return;
    setPaletteColour(TreeSoftType, QPalette::Text, *chosen);
    FSettings->SetTreeViewFontColor(colourText(*chosen));
}

// ---- window position -------------------------------------------------------

void TFrmMain::Menu_SavePositionClick() {
    // The very values LoadSettings applies at the next start: the window's
    // size (resize) and the position of its frame (move), so a save and a
    // restart give the same window whatever frame the desktop draws.
    FSettings->SetHeight(height());
    FSettings->SetWidth(width());
    FSettings->SetLeft(x());
    FSettings->SetTop(y());
}

// ---- detail pane -----------------------------------------------------------

void TFrmMain::Menu_HideSoftdetailWindowClick() {
    const bool show = Panel2->isHidden();
    Panel2->setVisible(show);
    // The bar between the list and the pane goes and comes with the pane.
    const int index = Splitter2->indexOf(Panel2);
    if (QSplitterHandle* bar = index > 0 ? Splitter2->handle(index) : nullptr)
        bar->setVisible(show);
    if (show) {
        // Whatever width the user had dragged it to.
        const int room = Splitter2->width() - Splitter2->handleWidth();
        QList<int> sizes = Splitter2->sizes();
        for (int i = 0; i < sizes.size(); ++i) {
            if (i == index)
                sizes[i] = kDetailPaneWidth;
            else if (i == 0)
                sizes[i] = std::max(room - kDetailPaneWidth, 0);
        }
        Splitter2->setSizes(sizes);
    }
    FSettings->SetIEWindow(show);
}

// ---- stay on top -----------------------------------------------------------

void TFrmMain::Menu_AlwaysontopClick() {
    const bool onTop = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    Menu_Alwaysontop->setCheckable(true);
    Menu_Alwaysontop->setChecked(onTop);
    setStaysOnTop(onTop);
}

void TFrmMain::setStaysOnTop(bool on) {
    // Setting the flag the usual way would hide the window and show it anew,
    // which counts as a new showing. The flag is changed on the widget and
    // on its native window instead.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    overrideWindowFlags(flags);
    if (QWindow* native = windowHandle()) {
        Qt::WindowFlags nativeFlags = native->flags();
        nativeFlags.setFlag(Qt::WindowStaysOnTopHint, on);
        native->setFlags(nativeFlags);
    }
}
