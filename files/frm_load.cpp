/*
 * Builds the waveform browser dialog and keeps its places box, folder tree and file list in step.
 * A place picked, a tree row clicked or reached by key, and a typed path inside a known place lead
 * to listFiles, which stores the folder and refills the list of names. An item chosen there goes
 * out as fileClicked with its full path; the picture and description come in through showPicture
 * and showDescription. The constructor makes the controls first, because buildLayout and the
 * connections use them.
 */
#include "files/frm_load.h"

#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace vq {
namespace {

constexpr QSize kPictureSize(320, 200);  // asked for; less where the screen is small

QIcon placeIcon(const QStyle& style, BrowsePlace::Kind kind) {
    switch (kind) {
        case BrowsePlace::Kind::Home:
            return style.standardIcon(QStyle::SP_DirHomeIcon);
        case BrowsePlace::Kind::ProgramFolder:
            return style.standardIcon(QStyle::SP_DirIcon);
        case BrowsePlace::Kind::Media:
            return style.standardIcon(QStyle::SP_DriveHDIcon);
        case BrowsePlace::Kind::FileSystem:
            break;
    }
    return style.standardIcon(QStyle::SP_ComputerIcon);
}

template <typename Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

}  // namespace

FrmLoad::FrmLoad(QWidget* parent) : CaptionDialog(WindowId::Load, parent) {
    lblPlaces = captioned(named(new QLabel(QStringLiteral("Places :"), this), "lblPlaces"));
    driveCSV = named(new QComboBox(this), "driveCSV");
    txtPath = named(new QLineEdit(this), "txtPath");
    txtPath->setPlaceholderText(QStringLiteral("/path/to/folder or file.inf"));
    txtPath->setClearButtonEnabled(true);
    txtPath->installEventFilter(this);
    lblFolders = captioned(named(new QLabel(QStringLiteral("Folders :"), this), "lblFolders"));
    dirCSV = named(new QTreeView(this), "dirCSV");
    lblFiles = captioned(named(new QLabel(QStringLiteral("Description files (*.inf) :"), this), "lblFiles"));
    fileCSV = named(new QListWidget(this), "fileCSV");
    pictureCSV = named(new PreviewPicture(kPictureSize, this), "pictureCSV");

    fraFile = captioned(named(new QGroupBox(QStringLiteral("File Description : "), this), "fraFile"));
    // The rows stand in the order of Field, since a row's index is also its place in lblField and
    // txtFile: row 2, lblDes, belongs to Description.
    static const std::pair<const char*, const char*> fields[kFieldCount] = {
        {"lblDataFile", "Data File :"},   {"lblAuthor", "Author :"},        {"lblDes", "Description :"},
        {"lblCh1Pos", "Ch1 position :"},  {"lblCh2Pos", "Ch2 position :"},  {"lblCh1Div", "Ch1 volts/div :"},
        {"lblCh2Div", "Ch2 volts/div :"}, {"lblTimePos", "Time position :"}};
    for (const auto& [name, caption] : fields) {
        lblField.append(captioned(named(new QLabel(QString::fromLatin1(caption), fraFile), name)));
        // The value boxes share one object name, so code tells them apart by their index in
        // txtFile, not by name.
        auto* value = named(new QLineEdit(fraFile), "txtFile");
        value->setReadOnly(true);
        txtFile.append(value);
    }

    fraCurve = captioned(named(new QGroupBox(QStringLiteral("Curve"), this), "fraCurve"));
    cb1 = captioned(named(new QCheckBox(QStringLiteral("Curve 1"), fraCurve), "cb1"));
    cb2 = captioned(named(new QCheckBox(QStringLiteral("Curve 2"), fraCurve), "cb2"));
    cb1->setChecked(true);
    cb2->setChecked(true);
    addClosingButtons(cmdOK, cmdCancel, "Load", "Close", this);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model goes in before the connections below, because setModel gives the view a new
    // selection model and a connection to the earlier one would not follow.
    dirCSV->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column) dirCSV->hideColumn(column);
    dirCSV->setHeaderHidden(true);

    buildLayout();
    openAtPreferredSize();

    // activated comes from the user's choice alone, so setCurrentIndex in showFolder does not run
    // choosePlace and throw the tree back to the place itself.
    connect(driveCSV, &QComboBox::activated, this, &FrmLoad::choosePlace);
    connect(dirCSV, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { listFiles(folders_->filePath(index)); });
    // A folder reached with the arrow keys is chosen as a clicked one is.
    connect(dirCSV->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) listFiles(folders_->filePath(index));
            });
    // The item is null when the list loses its current row, and filling_ is set while refreshFiles
    // works; neither counts as a choice. The list holds bare names, so "run1.inf" with "/data"
    // listed goes out as "/data/run1.inf".
    connect(fileCSV, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_ && item) emit fileClicked(QDir(folder_).filePath(item->text()));
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmLoad::buildLayout() {
    // Small enough minimums that the browser fits a 1024 x 600 screen.
    dirCSV->setMinimumSize(240, 120);
    fileCSV->setMinimumSize(240, 100);

    auto* browse = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(lblPlaces), static_cast<QWidget*>(driveCSV), static_cast<QWidget*>(txtPath),
          static_cast<QWidget*>(lblFolders), static_cast<QWidget*>(dirCSV), static_cast<QWidget*>(lblFiles),
          static_cast<QWidget*>(fileCSV)})
        browse->addWidget(w);
    // The tree and the list share the height 3 to 2: of 500 pixels for the two, the tree gets 300
    // and the list 200.
    browse->setStretchFactor(dirCSV, 3);
    browse->setStretchFactor(fileCSV, 2);

    auto* grid = new QGridLayout(fraFile);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < kFieldCount; ++i) {
        grid->addWidget(lblField[i], i, 0);
        grid->addWidget(txtFile[i], i, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* curves = new QHBoxLayout(fraCurve);
    curves->addWidget(cb1);
    curves->addWidget(cb2);
    curves->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* preview = new QVBoxLayout;
    preview->addWidget(pictureCSV, 0, Qt::AlignHCenter);
    preview->addWidget(fraFile);
    preview->addWidget(fraCurve);
    preview->addStretch();
    preview->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(browse, 1);
    layout->addLayout(preview, 0);
}

// The box and places_ are filled in the same order, so an index in driveCSV is an index in
// places_; choosePlace and showFolder rely on it.
void FrmLoad::setPlaces(const QList<BrowsePlace>& places) {
    places_ = places;
    driveCSV->clear();
    for (const BrowsePlace& p : places_) driveCSV->addItem(placeIcon(*style(), p.kind), p.path);
}

void FrmLoad::choosePlace(int index) {
    if (index < 0 || index >= places_.size()) return;
    const QString path = places_[index].path;
    rootTreeAt(path);
    // A new current row already lists the folder through currentChanged; the direct call after it
    // covers a row that was current before and so sends no signal.
    dirCSV->setCurrentIndex(folders_->index(path));
    listFiles(path);
}

// The place itself is the tree's first level, so it shows even without subfolders.
void FrmLoad::rootTreeAt(const QString& place) {
    // setRootPath makes the model read and watch the place. The view's root is set separately, to
    // the parent, so that the place appears as a row; for "/" the parent is the invalid index,
    // which shows the model's top level.
    folders_->setRootPath(place);
    const QModelIndex placeIndex = folders_->index(place);
    dirCSV->setRootIndex(placeIndex.parent());
    dirCSV->expand(placeIndex);
}

void FrmLoad::showFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    const int place = placeHolding(places_, clean);
    // A folder that no place holds changes nothing: the tree, the list and folder_ stay as they
    // were.
    if (place < 0) return;
    driveCSV->setCurrentIndex(place);
    rootTreeAt(places_[place].path);
    const QModelIndex index = folders_->index(clean);
    if (index.isValid()) {
        dirCSV->setCurrentIndex(index);
        dirCSV->scrollTo(index);
    }
    listFiles(clean);
}

bool FrmLoad::goToPath(const QString& typed) {
    QString path = typed.trimmed();
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    // A relative path counts from the folder last listed, not from the program's working
    // directory: with "/data" shown, "june" means "/data/june".
    const QFileInfo info(QDir(folder_).absoluteFilePath(path));
    // Folders are tested first, so a folder whose name ends in .inf is opened, not taken for a
    // file.
    if (info.isDir()) {
        showFolder(info.absoluteFilePath());
        return true;
    }
    if (!info.isFile() || info.suffix().compare(QStringLiteral("inf"), Qt::CaseInsensitive) != 0)
        return false;
    showFolder(info.absolutePath());
    const QList<QListWidgetItem*> found = fileCSV->findItems(info.fileName(), Qt::MatchExactly);
    if (found.isEmpty()) {
        emit fileClicked(info.absoluteFilePath());  // a name the list's pattern misses, such as run.INF
    } else {
        // No emit is needed here: the new current item sends fileClicked through the handler set
        // in the constructor.
        fileCSV->setCurrentItem(found.first());
    }
    return true;
}

// Enter in the path box goes to the path; it must not press Load as well.
bool FrmLoad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPath && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (goToPath(txtPath->text()))
                txtPath->clear();
            else
                dialogs::showMessage(this, windowTitle(),
                                     QStringLiteral("%1 is neither a folder nor a description file (*.inf).")
                                         .arg(txtPath->text().trimmed()));
            // Returning true keeps both Enter keys from the line edit and, through it, from the
            // dialog's default button.
            return true;
        }
    }
    return CaptionDialog::eventFilter(watched, event);
}

void FrmLoad::listFiles(const QString& folder) {
    folder_ = QDir::cleanPath(folder);
    refreshFiles();
}

void FrmLoad::refreshFiles() {
    // clear and addItems may change the current item; the flag keeps those changes from going out
    // as fileClicked.
    filling_ = true;
    fileCSV->clear();
    fileCSV->addItems(QDir(folder_).entryList({QStringLiteral("*.inf")}, QDir::Files, QDir::Name));
    filling_ = false;
}

QStringList FrmLoad::fileNames() const {
    QStringList names;
    for (int i = 0; i < fileCSV->count(); ++i) names << fileCSV->item(i)->text();
    return names;
}

void FrmLoad::showPicture(const QImage& image) {
    pictureCSV->setPicture(image);
}

void FrmLoad::showDescription(const QStringList& fields) {
    for (int i = 0; i < kFieldCount; ++i) {
        // value(i) gives an empty string past the end, so a short or empty list blanks the
        // remaining lines.
        txtFile[i]->setText(fields.value(i));
        // A long text shows from its beginning, and the tooltip carries it whole.
        txtFile[i]->setCursorPosition(0);
        txtFile[i]->setToolTip(fields.value(i));
    }
}

QStringList FrmLoad::description() const {
    QStringList fields;
    for (const QLineEdit* t : txtFile) fields << t->text();
    return fields;
}

}  // namespace vq
