#pragma once

// Tessik's main window, the type picker: it opens the manager's settings,
// language file and catalogue from its own folder and shows the type tree.
// Confirming a type below the top level opens the add dialog for the file
// named on the command line; when that dialog closes the program ends.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "platform/Database.h"

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gui {
class Prompter;
}

// The warning shown when no file was given.
extern const char* const kNoFileWarning;

class TFrmSelect : public QWidget {
    Q_OBJECT
public:
    // appDir is the program folder; arguments are the command line's
    // arguments after the program name, read when a type is confirmed.
    TFrmSelect(const std::string& appDir, gui::Prompter& prompter,
               std::vector<std::string> arguments, QWidget* parent = nullptr);
    ~TFrmSelect() override;

    gui::Prompter& prompter() const { return prompter_; }

    QLabel* Lbl_SelectTreeView = nullptr;
    QTreeWidget* TreeSoftType = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* Btn_OK = nullptr;
    std::unique_ptr<platform::Connection> ADOConnection1;
    std::unique_ptr<platform::DataSet> RsNode;

    std::unique_ptr<core::TQorIniAccess> FSettings;
    std::unique_ptr<core::TVostrelResource> FResource;
    std::unique_ptr<core::TSoftTypeNode> FTypeNodes;
    std::string FAppDir;

    void FormCreate();
    void Btn_OKClick();

    // The file path the command line names.
    std::string CommandLinePath() const;

private:
    // Confirmed type: the add dialog for the command line's file.
    void RunAddDialog(QTreeWidgetItem* node);

    gui::Prompter& prompter_;
    std::vector<std::string> arguments_;
};

// The global picker instance the add dialog reaches its accessors through.
extern TFrmSelect* FrmSelect;
