/*
 * A modal settings dialog for the main window. The constructor builds the widgets and connects the
 * buttons, then loads the current settings from vostrel.ini in the application folder and captions
 * every control from the resource file. The first tab chooses what a double click on a soft does.
 * The second chooses which optional rows an export shows, plus the export's root folder and HTML
 * template. The constructor's load step and each button handler run through guard, that is
 * gui::guarded with the owner's prompter. Ok writes the choices back to the settings file and
 * accepts; Cancel rejects without writing anything.
 */
#include "manager/frmSystemConfig.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "core/ConstValue.h"
#include "core/HtmlExport.h"
#include "core/QorIniAccess.h"
#include "core/VostrelResource.h"
#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "gui/Text.h"
#include "manager/MainForm.h"
#include "platform/ReadFile.h"

namespace {

// The values the settings file stores for the double-click choice. Any other stored value leaves
// both radio buttons unchecked when the dialog opens.
constexpr int kDBClickExecute = 1;
constexpr int kDBClickEdit = 2;

}  // namespace

TFrmConfig::TFrmConfig(TFrmMain& owner) : QDialog(&owner), owner_(owner) {
    CreateComponents();
    // FormCreate fills widgets that CreateComponents made, so it must come second. It runs guarded
    // like the button handlers.
    guard([this] { FormCreate(); });
}

void TFrmConfig::guard(const std::function<void()>& action) {
    gui::guarded(owner_.prompter(), this, action);
}

// FAppDir is joined to the file name with no separator added, so the file lands inside the
// application folder only if FAppDir already ends with one.
std::string TFrmConfig::settingsFile() const { return owner_.FAppDir + "vostrel.ini"; }

void TFrmConfig::CreateComponents() {
    setObjectName("FrmConfig");
    setWindowTitle("Config...");
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    setFixedSize(453, 228);

    // Sets the object name and hands the same widget back, so creating and naming fit in one
    // expression. The names matter: FormCreate looks each control's caption up by its object name.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    cfg_system = named(new QTabWidget(this), "cfg_system");
    layout->addWidget(cfg_system, 1);

    // First tab: what a double click on a soft does.
    cfg_SystemConfig = named(new QWidget, "cfg_SystemConfig");
    auto* firstLayout = new QVBoxLayout(cfg_SystemConfig);
    GroupBox1 = named(new QGroupBox(cfg_SystemConfig), "GroupBox1");
    auto* radios = new QVBoxLayout(GroupBox1);
    Rad_DBEdit = named(new QRadioButton(GroupBox1), "Rad_DBEdit");
    Rad_DBExecute = named(new QRadioButton(GroupBox1), "Rad_DBExecute");
    radios->addWidget(Rad_DBEdit);
    radios->addWidget(Rad_DBExecute);
    radios->addStretch(1);
    firstLayout->addWidget(GroupBox1);
    // Tab texts stay empty here; FormCreate sets them from the resource file, keyed by each page's
    // object name.
    cfg_system->addTab(cfg_SystemConfig, QString());

    // Second tab: the export's optional rows, root folder and template.
    Cfg_Export = named(new QWidget, "Cfg_Export");
    auto* exportLayout = new QHBoxLayout(Cfg_Export);
    auto* checks = new QVBoxLayout;
    Chk_SoftAuthor = named(new QCheckBox(Cfg_Export), "Chk_SoftAuthor");
    Chk_SoftOS = named(new QCheckBox(Cfg_Export), "Chk_SoftOS");
    Chk_SoftSize = named(new QCheckBox(Cfg_Export), "Chk_SoftSize");
    Chk_SoftAddress = named(new QCheckBox(Cfg_Export), "Chk_SoftAddress");
    Chk_SoftHomePage = named(new QCheckBox(Cfg_Export), "Chk_SoftHomePage");
    Chk_SoftDownload = named(new QCheckBox(Cfg_Export), "Chk_SoftDownload");
    for (QCheckBox* box : {Chk_SoftAuthor, Chk_SoftOS, Chk_SoftSize, Chk_SoftAddress,
                           Chk_SoftHomePage, Chk_SoftDownload})
        checks->addWidget(box);
    checks->addStretch(1);
    exportLayout->addLayout(checks);

    GroupBox2 = named(new QGroupBox(Cfg_Export), "GroupBox2");
    auto* right = new QVBoxLayout(GroupBox2);
    // Builds a read-only line edit with a browse button beside it. Because the edit is read-only,
    // a path can only come in through the button's dialog or from the stored settings.
    auto picker = [&](QLineEdit*& edit, const char* editName, QToolButton*& button,
                      const char* buttonName, QStyle::StandardPixmap picture) {
        auto* row = new QHBoxLayout;
        edit = named(new QLineEdit(GroupBox2), editName);
        edit->setReadOnly(true);
        button = named(new QToolButton(GroupBox2), buttonName);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(picture));
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    Lbl_PickDir = named(new QLabel(GroupBox2), "Lbl_PickDir");
    Lbl_PickDir->setWordWrap(true);
    right->addWidget(Lbl_PickDir);
    right->addLayout(picker(EdtExportRootDir, "EdtExportRootDir", SpeedButton1, "SpeedButton1",
                            QStyle::SP_DirOpenIcon));
    Lbl_TemplateFile = named(new QLabel(GroupBox2), "Lbl_TemplateFile");
    right->addWidget(Lbl_TemplateFile);
    right->addLayout(picker(EditTemplateFile, "EditTemplateFile", SpeedButton2, "SpeedButton2",
                            QStyle::SP_FileIcon));
    right->addStretch(1);
    exportLayout->addWidget(GroupBox2, 1);
    cfg_system->addTab(Cfg_Export, QString());

    // The button strip.
    auto* strip = new QHBoxLayout;
    Btn_Ok = named(new QPushButton(this), "Btn_Ok");
    Btn_Cancel = named(new QPushButton(this), "Btn_Cancel");
    Btn_Ok->setDefault(true);
    strip->addWidget(Btn_Ok);
    strip->addStretch(1);
    strip->addWidget(Btn_Cancel);
    layout->addLayout(strip);

    connect(Btn_Ok, &QPushButton::clicked, this, [this] { guard([this] { Btn_OkClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this,
            [this] { guard([this] { Btn_CancelClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { guard([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { guard([this] { SpeedButton2Click(); }); });
}

// Pairs each export check box with its row. Btn_OkClick writes a checked box at position row value
// minus one in a six-character string, so each row's value must lie between 1 and 6. The order
// here does not matter, since each box carries its own row.
std::array<std::pair<QCheckBox*, core::ExportRow>, 6> TFrmConfig::exportRowBoxes() const {
    return {{{Chk_SoftOS, core::ExportRow::Systems},
             {Chk_SoftSize, core::ExportRow::Size},
             {Chk_SoftAddress, core::ExportRow::Address},
             {Chk_SoftHomePage, core::ExportRow::HomePage},
             {Chk_SoftDownload, core::ExportRow::Download},
             {Chk_SoftAuthor, core::ExportRow::Author}}};
}

void TFrmConfig::FormCreate() {
    cfg_system->setCurrentWidget(cfg_SystemConfig);
    {
        // The settings object is scoped to this block, so it is gone before the resource file is
        // read for captions.
        const core::TQorIniAccess settings(settingsFile());
        if (settings.GetDBClick() == kDBClickExecute) Rad_DBExecute->setChecked(true);
        if (settings.GetDBClick() == kDBClickEdit) Rad_DBEdit->setChecked(true);

        const std::string exportSet = settings.GetExportSet();
        for (const auto& [box, row] : exportRowBoxes())
            if (core::ExportRowShown(exportSet, row)) box->setChecked(true);

        EdtExportRootDir->setText(gui::qText(settings.GetExportRootDir()));
        const std::string htmlTemplate = settings.GetHtmlTemplate();
        // If the stored template equals the default-template setting, the proposed template path
        // in the application folder is shown instead.
        EditTemplateFile->setText(
            gui::qText(htmlTemplate != core::kDefaultTemplateSetting
                           ? htmlTemplate
                           : owner_.FAppDir + std::string(core::kProposedTemplate)));
    }

    // Captions: each control's own name looked up in its kind's section.
    const core::TVostrelResource resource(owner_.FAppDir);
    // Reads the text stored under the control's object name in the given section of the resource
    // file.
    auto text = [&resource](const char* section, const QObject* control) {
        return gui::qText(resource.ReadText(section, control->objectName().toStdString()));
    };
    // Each tab's caption comes from its page widget's object name, cfg_SystemConfig or Cfg_Export.
    for (int i = 0; i < cfg_system->count(); ++i)
        cfg_system->setTabText(i, text("Configs", cfg_system->widget(i)));
    for (QRadioButton* radio : {Rad_DBEdit, Rad_DBExecute}) radio->setText(text("Configs", radio));
    for (QCheckBox* box : {Chk_SoftAuthor, Chk_SoftOS, Chk_SoftSize, Chk_SoftAddress,
                           Chk_SoftHomePage, Chk_SoftDownload})
        box->setText(text("Configs", box));
    for (QLabel* label : {Lbl_PickDir, Lbl_TemplateFile}) label->setText(text("Labels", label));
    for (QPushButton* button : {Btn_Ok, Btn_Cancel}) button->setText(text("Buttons", button));
}

void TFrmConfig::SpeedButton1Click() {
    std::string folder = owner_.BrowseForFolder();
    // An empty folder means the browse was cancelled; the field keeps its earlier path.
    if (!folder.empty()) {
        // The stored root folder therefore always ends with a backslash when it is picked here.
        core::AddTrailingBackslash(folder);
        EdtExportRootDir->setText(gui::qText(folder));
    }
    // Brings the dialog back to the front after the folder browser, which the main form owns.
    raise();
    activateWindow();
}

void TFrmConfig::SpeedButton2Click() {
    const QString current = EditTemplateFile->text();
    const QString file = owner_.prompter().chooseOpenFile(
        this, QStringLiteral("Open"),
        current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
        QStringLiteral("Html Template File (*.htm *.html)"));
    if (file.isEmpty()) return;
    const std::string path = file.toStdString();
    // The file is accepted only if its content holds the template tag. Otherwise a warning is
    // shown and the field keeps its old path.
    if (core::HasTemplateTag(platform::ReadWholeFile(path, platform::FileKind::Template))) {
        EditTemplateFile->setText(file);
    } else {
        owner_.prompter().confirmOk(
            this, gui::MessageKind::Warning,
            gui::qText(owner_.FResource->ReadText("Messages", "Msg_NoTemplateFlag")));
    }
}

void TFrmConfig::Btn_OkClick() {
    // One character per export row: '1' for shown, '0' for hidden. Every unchecked row is written
    // as '0', so the whole set is rewritten on each Ok.
    std::string exportSet = "000000";
    core::TQorIniAccess settings(settingsFile());
    // If neither radio button is checked, the stored double-click choice is left as it was.
    if (Rad_DBEdit->isChecked()) settings.SetDBClick(kDBClickEdit);
    if (Rad_DBExecute->isChecked()) settings.SetDBClick(kDBClickExecute);
    for (const auto& [box, row] : exportRowBoxes())
        if (box->isChecked()) exportSet[static_cast<std::size_t>(row) - 1] = '1';
    settings.SetExportSet(exportSet);
    // An empty field leaves the stored folder unchanged rather than clearing it. The template
    // field below works the same way.
    if (!EdtExportRootDir->text().isEmpty())
        settings.SetExportRootDir(EdtExportRootDir->text().toStdString());
    if (!EditTemplateFile->text().isEmpty())
        settings.SetHtmlTemplate(EditTemplateFile->text().toStdString());
    // Accepting after the writes means the caller sees Accepted only once the settings have been
    // saved.
    accept();
}

// Cancel writes nothing; any folder or template picked in this session is dropped.
void TFrmConfig::Btn_CancelClick() { reject(); }
