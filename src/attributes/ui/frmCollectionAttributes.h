#pragma once
// The window " Collection Attributes": loads what the items share when it is
// first shown, lets the user choose attributes, time stamps (with their "Set by"
// sources) and document fields, applies the choice to every item after one
// question and shows the " Update Results".

#include "attributes/CollectionAttributes.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QWidget;

namespace quelt {

struct Settings;
class AttributeCheckBoxWidget;
class WindowProgressSink;

class frmCollectionAttributes : public QDialog {
    Q_OBJECT
public:
    /// `items`: the selected rows (list mode) or checked item nodes (scan mode).
    frmCollectionAttributes(std::vector<CollectionItem> items, bool scanMode, bool foldersOnly, UserPrompt& prompt,
                            const Settings& settings, QWidget* parent = nullptr);
    ~frmCollectionAttributes() override;

    /// Asks for a stamp's source (default: the "Set Time & Date By..." dialog);
    /// none when cancelled.
    using SetByAsker = std::function<std::optional<SetByMode>(int stamp, SetByMode current)>;
    void setSetByAsker(SetByAsker asker) { setByAsker_ = std::move(asker); }
    /// Shows the report (default: the " Update Results" window, modal).
    using ReportShower = std::function<void(const CollectionRunResult&, bool withDocument)>;
    void setReportShower(ReportShower shower) { reportShower_ = std::move(shower); }

    /// The items, with the names the hidden renames gave them.
    const std::vector<CollectionItem>& items() const { return items_; }
    const CollectionDetails& details() const { return details_; }
    const std::optional<CollectionRunResult>& result() const { return result_; }
    bool loaded() const { return loaded_; }
    /// The current choice of the controls.
    CollectionChoice choice() const;
    /// The mode a stamp's "Set by" button stores.
    SetByMode setByMode(int stamp) const { return stampRows_[std::size_t(stamp)].mode; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct StampRow {
        SetByMode mode = SetByMode::Manually;
        QPushButton* setBy = nullptr;
        QWidget* manual = nullptr; // the date and time labels, boxes and pickers
        QCheckBox* dateBox = nullptr;
        QDateEdit* date = nullptr;
        QCheckBox* timeBox = nullptr;
        QTimeEdit* time = nullptr;
    };
    struct DocumentRow {
        QCheckBox* box = nullptr;
        QLineEdit* line = nullptr;      // all fields but Comments
        QPlainTextEdit* text = nullptr; // Comments
        QString value() const;
    };

    QWidget* buildAttributesPage();
    QWidget* buildStampRow(int stamp, const QString& caption);
    QWidget* buildDocumentPage();
    QWidget* buildLoadingPage();
    void load();
    void showDetails();
    void askSetBy(int stamp);
    void setMode(int stamp, SetByMode mode);
    void applyChoice();
    void requestClose();

    std::vector<CollectionItem> items_;
    bool scanMode_;
    bool foldersOnly_;
    UserPrompt& prompt_;
    const Settings& settings_;
    CollectionDetails details_;
    std::optional<CollectionRunResult> result_;
    RunControl control_;
    bool started_ = false;
    bool loaded_ = false;
    bool working_ = false;
    bool closeRequested_ = false;
    SetByAsker setByAsker_;
    ReportShower reportShower_;

    QStackedWidget* pages_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* documentPage_ = nullptr;
    QLabel* lblNote_ = nullptr;
    QLabel* lblInvalid_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QLabel* lblPercent_ = nullptr;
    QLabel* lblTimeLeftCaption_ = nullptr;
    QLabel* lblTimeLeft_ = nullptr;
    QProgressBar* pbrProgress_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    std::array<AttributeCheckBoxWidget*, AttributeCount> attributeBoxes_{};
    std::array<StampRow, StampCount> stampRows_;
    std::array<DocumentRow, DocumentFieldCount> documentRows_;
    std::unique_ptr<WindowProgressSink> loadSink_;
    std::unique_ptr<WindowProgressSink> runSink_;
};

} // namespace quelt
