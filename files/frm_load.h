#pragma once

#include "files/browse_places.h"
#include "files/preview_picture.h"
#include "language/caption_dialog.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace vq {

// The waveform browser: places, a folder tree and the list of description
// files ("*.inf") of the chosen folder; the saved picture and description of
// the chosen file; which curves "Load" draws. It forwards the choice of a
// file; what is shown and loaded is decided by WaveformBrowser.
class FrmLoad : public CaptionDialog {
    Q_OBJECT
public:
    // The description lines the preview shows, in order.
    enum Field {
        DataFile,
        Author,
        Description,
        Ch1Position,
        Ch2Position,
        Ch1VoltsDiv,
        Ch2VoltsDiv,
        TimePosition
    };
    static constexpr int kFieldCount = 8;

    explicit FrmLoad(QWidget* parent = nullptr);

    QLabel* lblPlaces = nullptr;
    QComboBox* driveCSV = nullptr;
    QLineEdit* txtPath = nullptr;  // a folder or description file typed, taken with Enter
    QLabel* lblFolders = nullptr;
    QTreeView* dirCSV = nullptr;
    QLabel* lblFiles = nullptr;
    QListWidget* fileCSV = nullptr;
    PreviewPicture* pictureCSV = nullptr;
    QGroupBox* fraFile = nullptr;
    QList<QLabel*> lblField;    // the captions of the description lines
    QList<QLineEdit*> txtFile;  // the description lines, as Field orders them
    QGroupBox* fraCurve = nullptr;
    QCheckBox* cb1 = nullptr;
    QCheckBox* cb2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void setPlaces(const QList<BrowsePlace>& places);
    const QList<BrowsePlace>& places() const { return places_; }
    // Roots the tree at the place holding `folder`, selects the folder and lists its description files.
    void showFolder(const QString& folder);
    QString folder() const { return folder_; }
    // A typed folder is shown as a chosen one; a typed description file's
    // folder is shown and the file chosen. Returns false when it is neither.
    bool goToPath(const QString& typed);
    // The description files of the folder, listed again.
    void refreshFiles();
    QStringList fileNames() const;

    // A null image clears the preview.
    void showPicture(const QImage& image);
    // One text per Field; an empty list clears the description.
    void showDescription(const QStringList& fields);
    QStringList description() const;

signals:
    void fileClicked(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void choosePlace(int index);
    void rootTreeAt(const QString& place);
    void listFiles(const QString& folder);

    QFileSystemModel* folders_ = nullptr;
    QList<BrowsePlace> places_;
    QString folder_;
    bool filling_ = false;
};

}  // namespace vq
