#pragma once
// The window "Single Item Properties": the "General" page (path, name, size,
// stamps, attributes), the "Summary" page (the details tree), the "Document"
// page when the summary could be read and the "Preview" page of a JPEG picture;
// back and next step through the main list without closing; "&OK" saves.

#include "properties/ItemNavigator.h"
#include "properties/PropertiesDetails.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTimeEdit;
class QTreeView;

namespace quelt {

struct Settings;
class PicturePreviewWidget;
class frmPictureViewer;

class frmProperties : public QDialog {
    Q_OBJECT
public:
    frmProperties(ItemNavigator& navigator, UserPrompt& prompt, const Settings& settings, bool foldersOnly,
                  QWidget* parent = nullptr);
    ~frmProperties() override;

    /// LoadProperties: fills the window for folder + name.
    void LoadProperties(const QString& folder, const QString& name);
    const ItemPropertiesData& shown() const { return data_; }
    /// Some item was renamed by "&OK".
    bool renamedAny() const { return renamedAny_; }
    /// Opens the full-screen viewer of the preview's picture (a click on it does).
    frmPictureViewer* openViewer();
    QTreeView* detailsView() const { return tvwDetails_; }
    PicturePreviewWidget* preview() const { return preview_; }

protected:
    void accept() override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildSummaryPage();
    QWidget* buildDocumentPage();
    void fillDetails();
    /// Steps to the item before (-1) or after (+1); true when the window shows a new item.
    bool stepBy(int direction);
    void updateStepButtons();
    PropertiesEdits edits() const;

    ItemNavigator& navigator_;
    UserPrompt& prompt_;
    const Settings& settings_;
    bool foldersOnly_;
    bool renamedAny_ = false;
    ItemPropertiesData data_;

    QTabWidget* tabs_ = nullptr;
    QWidget* generalPage_ = nullptr;
    QWidget* summaryPage_ = nullptr;
    QWidget* documentPage_ = nullptr;
    QWidget* previewPage_ = nullptr;
    QLineEdit* txtPath_ = nullptr;
    QLineEdit* txtName_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QLineEdit* txtSummaryName_ = nullptr;
    std::array<QDateEdit*, StampCount> dates_{};
    std::array<QTimeEdit*, StampCount> times_{};
    std::array<QCheckBox*, AttributeCount> attributes_{};
    std::array<QLineEdit*, DocumentFieldCount - 1> documentLines_{};
    QPlainTextEdit* txtComments_ = nullptr;
    QTreeView* tvwDetails_ = nullptr;
    QStandardItemModel* detailsModel_ = nullptr;
    PicturePreviewWidget* preview_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
};

} // namespace quelt
