// The detail pane: previews of the selected soft, the summary of its record,
// the picture viewer and the Flash window.

#include <QFileInfo>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Preview.h"
#include "gui/Picture.h"
#include "gui/RichText.h"
#include "gui/Text.h"
#include "manager/FormFlash.h"
#include "manager/MainForm.h"
#include "manager/SinglePicForm.h"

namespace {

// Text put in front of the selected soft's address in the first status panel after each single-row
// selection change.
const char* const kLocationPrefix = "软件位置：";

// The largest picture the pane keeps; ImgPre stretches it to its own size,
// so a very tall or very wide picture costs no more memory than this.
constexpr int kLargestShownSide = 4096;

// A folder, a missing path or an empty path all count as no file, so each preview that checks this
// returns and leaves the pane as it was.
bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The SoftID of a row as a key; empty when the text is no whole number.
std::optional<std::int64_t> softKey(const QString& text) {
    bool ok = false;
    // Trimmed first, so " 42 " gives 42, while "4x" or an empty cell gives no key.
    const qlonglong key = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// The browser

void TFrmMain::setWebViewFactory(gui::WebViewFactory* factory) {
    // Dropping the current view means the next ieView() builds a view from the new factory rather
    // than keeping one made by the old factory.
    ieView_.reset();
    webViewFactory_ = factory;
}

gui::WebViewFactory& TFrmMain::webViewFactory() {
    // A factory handed in through setWebViewFactory wins; otherwise an engine factory over the
    // program folder and the shell is made on first need and then reused.
    if (webViewFactory_) return *webViewFactory_;
    if (!engineWebViews_)
        engineWebViews_ =
            std::make_unique<gui::EngineWebViewFactory>(QString::fromStdString(FAppDir), shell_);
    return *engineWebViews_;
}

gui::WebView& TFrmMain::ieView() {
    if (!ieView_) {
        ieView_ = webViewFactory().create(IEWindow);
        // The view is made lazily on first use and added to IEWindow's vertical layout; a
        // margin-free one is made when qobject_cast finds no QVBoxLayout.
        auto* layout = qobject_cast<QVBoxLayout*>(IEWindow->layout());
        if (!layout) {
            layout = new QVBoxLayout(IEWindow);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(ieView_->widget());
        ieView_->widget()->show();
    }
    return *ieView_;
}

void TFrmMain::NavigateIEWindow(const std::string& localPath) {
    const QString path = QString::fromStdString(localPath);
    gui::WebView& view = ieView();
    // Raised only after ieView(), so the window that comes to the front already holds a view.
    IEWindow->raise();
    if (gui::isFlashMovie(path))
        view.showFlash(path);
    else
        view.showPage(path);
}

// ---------------------------------------------------------------------------
// The selected row

QString TFrmMain::selectedAddress() const {
    const int row = ListViewSoft->selectedRow();
    return row < 0 ? QString() : ListViewSoft->subItem(row, 4);
}

QString TFrmMain::selectedSoftId() const {
    const int row = ListViewSoft->selectedRow();
    return row < 0 ? QString() : ListViewSoft->subItem(row, 5);
}

void TFrmMain::ListViewSoftChange() {
    // Clearing and raising the text pane first means that several selected rows, no row or a
    // hidden pane leave a blank text pane in front instead of the last preview.
    RichEdit1->clear();
    RichEdit1->raise();
    const QList<int> rows = ListViewSoft->selectedRows();
    // With several rows selected nothing else runs: no menu update, no preview and no status text.
    if (rows.size() > 1) return;
    followListModeMenu();
    if (rows.isEmpty() || Panel2->isHidden()) return;

    const QString address = selectedAddress();
    // The preview kind is chosen from the address alone, and each case raises its own widget over
    // the others.
    switch (core::PreviewKindFor(address.toStdString())) {
        case core::PreviewKind::Picture:
            PreviewPicture();
            break;
        case core::PreviewKind::Flash:
            PreviewFlash();
            break;
        case core::PreviewKind::WebPage:
            PreviewWebPage();
            break;
        case core::PreviewKind::Text:
            PreviewText();
            break;
        case core::PreviewKind::Summary:
            ShowSoftDetailText();
            break;
    }
    // Set after the preview, and also when the preview returned early because the file was
    // missing.
    setStatusPanelText(0, QString::fromUtf8(kLocationPrefix) + address);
}

void TFrmMain::ListViewSoftRowsChange() {
    // Told for every row of a fill: only as much of the selection is looked
    // at as tells one row from several.
    const QItemSelection selection = ListViewSoft->selectionModel()->selection();
    int row = -1;
    for (const QItemSelectionRange& range : selection) {
        // Stops at the first range that spans several rows or starts on another row than an
        // earlier range. Rows 2 and 2 in two columns pass; rows 2 and 5 return. An empty selection
        // still reaches followListModeMenu.
        if (range.height() > 1 || (row >= 0 && range.top() != row)) return;
        row = range.top();
    }
    followListModeMenu();
}

void TFrmMain::followListModeMenu() {
    // List mode 1 turns the list menu on and mode 2 turns it off; any other mode leaves the flag
    // as it was.
    if (FListMode == 1)
        listViewSoftMenuOff_ = false;
    else if (FListMode == 2)
        listViewSoftMenuOff_ = true;
}

// ---------------------------------------------------------------------------
// The previews

void TFrmMain::PreviewPicture() {
    const QString address = selectedAddress();
    if (!fileExists(address)) return;
    Panel_ImgPre->raise();
    // Cleared and hidden while the new picture loads, so the old picture never shows at the new
    // place.
    ImgPre->clear();
    ImgPre->hide();

    // The place comes from the picture's own size, read from its header;
    // the decoder then works only as hard as that place needs.
    std::optional<core::PaneGeometry> place;
    // The callback gets the picture's full size and returns the size to decode, or an empty QSize
    // when FitPictureToPane finds no place. A 100000 by 50 place decodes at 4096 by 50.
    const gui::FittedPicture picture = gui::loadPictureFitted(address, [&](QSize full) {
        place =
            core::FitPictureToPane(full.width(), full.height(), Panel2->width(), Panel2->height());
        if (!place) return QSize();
        return QSize(std::clamp(place->width, 1, kLargestShownSide),
                     std::clamp(place->height, 1, kLargestShownSide));
    });
    ImgPre->setPixmap(QPixmap::fromImage(picture.image));
    // The geometry uses the unclamped place, so ImgPre stretches a clamped image back to it,
    // always from the pane's left edge.
    ImgPre->setGeometry(0, place->top, place->width, place->height);

    // The hint is the soft's introduction; a picture of no catalogued soft
    // gets none rather than that of the soft shown before.
    QString hint;
    if (const auto key = softKey(selectedSoftId())) {
        RsNode->SetCommandText("SELECT * FROM SoftDetail WHERE SoftID = ?", {*key});
        platform::CloseOnExit close{*RsNode};
        RsNode->Open();
        if (RsNode->RecordCount() > 0)
            hint = QString::fromStdString(RsNode->FieldAsString("SoftIntro"));
    }
    // The tip is empty when the SoftID is no whole number or has no SoftDetail record.
    ImgPre->setToolTip(gui::plainToolTip(hint));
    ImgPre->show();
}

void TFrmMain::PreviewFlash() {
    const QString address = selectedAddress();
    if (!fileExists(address)) return;
    IEWindow->raise();
    ieView().showFlash(address);
    Btn_ZoomFlash->resize(97, 23);
    // 8 pixels in from the left and bottom of Panel2: with a pane 300 high, y is 300 - 23 - 8 =
    // 269.
    Btn_ZoomFlash->move(8, Panel2->height() - Btn_ZoomFlash->height() - 8);
    // Btn_ZoomFlashClick reads this property back, so the Flash window shows the movie last
    // previewed, not whatever row is selected when it is clicked.
    Btn_ZoomFlash->setProperty("hint", address);
    Btn_ZoomFlash->show();
    Btn_ZoomFlash->raise();
}

void TFrmMain::PreviewWebPage() {
    const QString address = selectedAddress();
    if (!fileExists(address)) return;
    IEWindow->raise();
    ieView().showPage(address);
    // A page is no Flash movie, so the zoom button left by an earlier Flash preview goes away.
    Btn_ZoomFlash->hide();
}

void TFrmMain::PreviewText() {
    const QString address = selectedAddress();
    if (!fileExists(address)) return;
    RichEdit1->clear();
    gui::loadTextFile(RichEdit1, address,
                      gui::qText(FResource->ReadText("Messages", "Msg_TextCut")));
    RichEdit1->raise();
}

void TFrmMain::ShowSoftDetailText() {
    if (ListViewSoft->selectedRow() < 0) return;
    RichEdit1->show();
    RichEdit1->raise();

    // In list mode 1 the record is found by SoftID, in any other mode by address; a SoftID that is
    // no whole number clears the pane.
    if (FListMode == 1) {
        const auto key = softKey(selectedSoftId());
        if (!key) {
            RichEdit1->clear();
            return;
        }
        RsNode->SetCommandText("SELECT * FROM SoftDetail WHERE SoftID = ?", {*key});
    } else {
        // The address is a bound value: a quote in a file name is just text.
        RsNode->SetCommandText("SELECT * FROM SoftDetail WHERE SoftAddress = ?",
                               {selectedAddress().toStdString()});
    }
    platform::CloseOnExit close{*RsNode};
    RsNode->Open();
    if (RsNode->RecordCount() == 0) {
        RichEdit1->clear();
        return;
    }

    core::SoftSummary soft;
    soft.name = RsNode->FieldAsString("SoftName");
    soft.sizeK = RsNode->FieldAsInteger("SoftSize");
    soft.author = RsNode->FieldAsString("SoftAuthor");
    soft.homePage = RsNode->FieldAsString("SoftHomePage");
    soft.address = RsNode->FieldAsString("SoftAddress");
    soft.intro = RsNode->FieldAsString("SoftIntro");
    core::SummaryLabels labels;
    labels.size = FResource->ReadText("Labels", "Lbl_SoftSize");
    labels.author = FResource->ReadText("Labels", "Lbl_SoftAuthor");
    labels.homePage = FResource->ReadText("Labels", "Lbl_SoftHomePage");
    labels.address = FResource->ReadText("Labels", "Lbl_SoftAddress");
    // Each paragraph becomes one block below, and the first one is centred.
    const std::vector<std::string> paragraphs = core::SummaryParagraphs(soft, labels);

    RichEdit1->clear();
    QTextDocument* document = RichEdit1->document();
    QTextCursor cursor(document);
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    // The first paragraph takes the cursor's centred block, and each later paragraph opens a
    // left-aligned one. Three paragraphs give one centred block and two left blocks.
    cursor.setBlockFormat(centred);
    cursor.setBlockCharFormat(plain);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) cursor.insertBlock(left, plain);
        cursor.insertText(QString::fromStdString(paragraphs[i]), plain);
    }
    // The name shows bold where the whole text first holds it as a word.
    const QString name = QString::fromStdString(soft.name);
    if (!name.isEmpty()) {
        // The search starts at position 0 and matches whole words only, so just the first
        // standalone match turns bold, and a name found only inside a longer word stays plain.
        QTextCursor found = document->find(name, 0, QTextDocument::FindWholeWords);
        if (!found.isNull()) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            found.mergeCharFormat(bold);
        }
    }
    // Back to the start, so the pane shows the top of the summary and not its end.
    RichEdit1->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------------------
// The picture viewer and the Flash window

void TFrmMain::ImgPreClick() {
    const QString address = selectedAddress();
    // Needs both a selected row and an existing file; otherwise the click does nothing.
    if (ListViewSoft->selectedRow() < 0 || !fileExists(address)) return;
    TFrmSinglePic viewer(&prompter_, this);
    viewer.FPicFile = address;
    viewer.exec();
}

void TFrmMain::Btn_ZoomFlashClick() {
    TFrmFlash flash(webViewFactory(), prompter_, this);
    // Empty when no Flash preview has set the property yet.
    flash.FFlashFile = Btn_ZoomFlash->property("hint").toString();
    flash.exec();
}
