/*
 * Shows the render form and turns its settings into a render task. It comes in two shapes: a batch
 * form with output type, looks, masks and passes, and a smaller one for a single image. The
 * property panel reads and writes the current settings through value() and setValue(), while the
 * batch widgets write through their slots and are filled back by renderPresetChanged(). accept()
 * settles the folder and file name, collects what to render, checks the name's placeholders and
 * runs the task.
 */
#include "RenderDialog.h"

#include "RenderTask.h"

#include "renderer/slx/RenderOutputNames.h"
#include "ui/slx/controller/ProjectController.h"

#include <ImageFormatDesc.h>
#include <Property.h>
#include <PropertyEditorPanel.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace Hueloom {
namespace Solum {
namespace UI {

using namespace Oberline::PropertyUI;

namespace {

// Settings key for the folder of the last render, shared by both shapes of the form.
const char *const kDefaultRenderFolder = "defaultRenderFolder";

QLabel *rowLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(52);
    return label;
}

// Hands the row back through `layout` as a plain QLayout, so callers cast it to QHBoxLayout where
// they need addStretch() or addLayout().
QWidget *page(QLayout *&layout)
{
    auto *widget = new QWidget;
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 4, 4, 4);
    layout = row;
    return widget;
}

Property *separator(const char *name)
{
    return (new Property(QLatin1String(name), QStringLiteral("Separator"), QString::fromLatin1(kPropertyTypeSeparator)))
        ->setHint(QString::fromLatin1(kPropertyHintFullWidth), true);
}

// For each filter the look that wears it: the working look when it does,
// else the first look of the project that does; null for the working look.
QVector<LookSP> looksOfFilters(Project &project, const QVector<FilterSP> &filters)
{
    const LookSP working = project.workingLook();
    QVector<LookSP> looks;
    for (const FilterSP &filter : filters) {
        LookSP wearer;
        // The result runs parallel to `filters`, and a null entry means the working look. With
        // filters F1, F2 and F3, where the working look wears F1, another look B wears F2 and none
        // wears F3, it is null, B, null.
        if (filter && working->filter() != filter) {
            for (const LookSP &look : project.looks()) {
                if (look && look->filter() == filter) {
                    wearer = look;
                    break;
                }
            }
        }
        looks << wearer;
    }
    return looks;
}

void showError(const char *text)
{
    QMessageBox::critical(nullptr, QApplication::tr("Error"), QApplication::tr(text), QMessageBox::Ok);
}

} // namespace

// For a single image the output combo, look buttons, check boxes and file property are not
// created, so code that touches them has to check m_singleImage or the pointer first. The settings
// are set near the end because setRenderSettings() updates the panel, which must exist by then.
RenderDialog::RenderDialog(ProjectController *controller, bool singleImage, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_singleImage(singleImage)
{
    setWindowTitle(QStringLiteral("Render Project"));
    setProperty("class", QStringLiteral("RenderWindow"));
    auto *form = new QFormLayout(this);
    const ProjectSP project = controller->project();

    if (!singleImage) {
        auto *outputRow = new QHBoxLayout;
        outputRow->setContentsMargins(4, 4, 4, 4);
        outputRow->addWidget(rowLabel(QStringLiteral("Output: ")));
        m_outputType = new QComboBox;
        // The order matters: an entry's index is cast to RenderSettings::OutputType and also picks
        // the page of the stack below.
        m_outputType->addItems({QStringLiteral("Looks"), QStringLiteral("Masks"), QStringLiteral("Utility")});
        m_outputType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        outputRow->addWidget(m_outputType);
        form->addRow(outputRow);
        connect(m_outputType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &RenderDialog::outputTypeChanged);

        auto *stack = new QStackedWidget;
        connect(m_outputType, QOverload<int>::of(&QComboBox::currentIndexChanged), stack,
                &QStackedWidget::setCurrentIndex);
        QLayout *layout = nullptr;

        QWidget *looks = page(layout);
        layout->addWidget(rowLabel(QStringLiteral("Look: ")));
        m_lookSelection = new QButtonGroup(this);
        const char *const names[] = {"Current", "Selection", "All"};
        // The ids 0 to 2 are cast to RenderSettings::LookSelection when clicked, and
        // renderPresetChanged() compares button positions with that value, so the order of names
        // has to follow the enum.
        for (int id = 0; id < 3; ++id) {
            auto *button = new QRadioButton(QLatin1String(names[id]));
            button->setChecked(id == 0);
            m_lookSelection->addButton(button, id);
            layout->addWidget(button);
        }
        static_cast<QHBoxLayout *>(layout)->addStretch();
        connect(m_lookSelection, &QButtonGroup::idClicked, this, &RenderDialog::lookSelectionChanged);
        stack->addWidget(looks);

        QWidget *masks = page(layout);
        m_lockedParts = new QCheckBox(QStringLiteral("Render locked parts"));
        m_lockedParts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(m_lockedParts);
        static_cast<QHBoxLayout *>(layout)->addStretch();
        connect(m_lockedParts, &QCheckBox::stateChanged, this, &RenderDialog::lockedPartMasksChanged);
        stack->addWidget(masks);

        QWidget *utility = page(layout);
        auto *grid = new QGridLayout;
        // The indexes 2, 1 and 5 are also the bit numbers in the settings' pass selection;
        // setPassBit(), passBox() and renderPresetChanged() use the same ones.
        m_diffuse = new QCheckBox(QApplication::tr(gRenderOutputNames[2]));
        m_alpha = new QCheckBox(QApplication::tr(gRenderOutputNames[1]));
        m_surfaceID = new QCheckBox(QApplication::tr(gRenderOutputNames[5]));
        grid->addWidget(m_diffuse, 0, 0);
        grid->addWidget(m_alpha, 0, 1);
        grid->addWidget(m_surfaceID, 0, 2);
        static_cast<QHBoxLayout *>(layout)->addLayout(grid);
        static_cast<QHBoxLayout *>(layout)->addStretch();
        connect(m_diffuse, &QCheckBox::stateChanged, this, &RenderDialog::diffusePassChanged);
        connect(m_alpha, &QCheckBox::stateChanged, this, &RenderDialog::alphaPassChanged);
        connect(m_surfaceID, &QCheckBox::stateChanged, this, &RenderDialog::surfaceIDPassChanged);
        stack->addWidget(utility);
        form->addRow(stack);
    }

    const QString boolean = QString::fromLatin1(kPropertyTypeBoolean);
    const QString hideLabel = QString::fromLatin1(kPropertyHintBoolHideLabel);
    if (!singleImage)
        m_properties << separator("separator0");
    // Without a project both hints get an invalid size.
    const QSize projectSize = project ? project->size() : QSize();
    m_properties << (new Property(QStringLiteral("size"), QStringLiteral("Size"),
                                  QString::fromLatin1(kPropertyTypeRenderSize)))
                        ->setHint(QString::fromLatin1(kPropertyHintAspectRatio), projectSize)
                        ->setHint(QString::fromLatin1(kPropertyHintFullSize), projectSize);
    m_properties << new Property(QStringLiteral("imageFormat"), QStringLiteral("Format"),
                                 QString::fromLatin1(kPropertyTypeImageFormat));
    m_properties << separator("separator0");
    // Kept as a member because setValue() turns it on or off with the chosen format.
    m_embedAlphaProperty
        = (new Property(QStringLiteral("embedAlphaChannel"), QApplication::tr("Embed Alpha Channel"), boolean))
              ->setHint(hideLabel, true);
    m_diffuseOnlyProperty
        = (new Property(QStringLiteral("renderDiffuseOnly"), QApplication::tr("Render Diffuse Output Only"), boolean))
              ->setHint(hideLabel, true);
    m_properties << m_embedAlphaProperty << m_diffuseOnlyProperty;
    if (!singleImage) {
        m_properties << separator("separator1");
        m_properties << (new Property(QStringLiteral("directory"), QStringLiteral("Directory"),
                                      QString::fromLatin1(kPropertyTypeFilename)))
                            ->setHint(QString::fromLatin1(kPropertyHintUseNativeDialogs), true);
        m_properties << (new Property(QStringLiteral("editFileManually"), tr("Edit File Manually"), boolean, false,
                                      true, false))
                            ->setHint(hideLabel, true);
        // Starts out disabled; setValue() enables it when editFileManually is set to true.
        m_fileProperty
            = (new Property(QStringLiteral("fileName"), tr("File"), QString::fromLatin1(kPropertyTypeString)))
                  ->setHint(QString::fromLatin1(kPropertyHintEnabled), false);
        m_properties << m_fileProperty;
    }
    // The dialog is the panel's delegate: value() supplies what the panel shows and setValue()
    // receives the edits.
    m_panel = new PropertyEditorPanel(m_properties, this, nullptr);
    form->addRow(m_panel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    buttons->addButton(tr("Render"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &RenderDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &RenderDialog::accept);
    form->addRow(buttons);

    // Taken after the last row is added, since the window cannot be resized afterwards.
    setFixedSize(sizeHint());

    if (project && !project->renderPresets().isEmpty())
        setRenderSettings(project->renderPresets().first());
    else
        setRenderSettings(RenderSettingsSP());
    // setRenderSettings() may have put the combo on the stored type with its signals blocked, and
    // the stack did not follow. Going to type 0 brings settings, combo and page together again on
    // the first entry.
    outputTypeChanged(0);
}

RenderDialog::~RenderDialog()
{
    // The panel reads through this delegate while it goes.
    delete m_panel;
    m_panel = nullptr;
    // Frees the embed, diffuse and file properties as well, since their members point into this
    // list.
    qDeleteAll(m_properties);
}

QCheckBox *RenderDialog::passBox(int output) const
{
    switch (output) {
    case 1:
        return m_alpha;
    case 2:
        return m_diffuse;
    case 5:
        return m_surfaceID;
    default:
        return nullptr;
    }
}

// The first match wins, which matters for separator0, a name the batch form uses twice.
Property *RenderDialog::property(const QString &internalName) const
{
    for (Property *property : m_properties)
        if (property->internalName() == internalName)
            return property;
    return nullptr;
}

void RenderDialog::setRenderSettings(RenderSettingsSP settings)
{
    // Null settings always go through: m_settings may already be null, and the form still has to
    // be disabled then.
    if (settings == m_settings && settings)
        return;
    m_settings = settings;
    m_panel->updateUI();
    setEnabled(bool(m_settings));
    renderPresetChanged();
}

void RenderDialog::renderPresetChanged()
{
    if (!m_settings || m_singleImage)
        return;
    {
        // Blocked, because setting the index would otherwise call outputTypeChanged(), which
        // writes to the settings and calls this method again.
        const QSignalBlocker blocker(m_outputType);
        m_outputType->setCurrentIndex(int(m_settings->outputType()));
    }
    const QList<QAbstractButton *> looks = m_lookSelection->buttons();
    for (int i = 0; i < looks.size(); ++i) {
        const QSignalBlocker blocker(looks.at(i));
        looks.at(i)->setChecked(i == int(m_settings->lookSelection()));
    }
    const QBitArray passes = m_settings->utilityPassSelection();
    // A selection too short for a bit reads as off, so an empty array clears the three pass boxes.
    auto bit = [&passes](int i) { return i < passes.size() && passes.testBit(i); };
    for (const auto &[box, checked] : {std::pair<QCheckBox *, bool>{m_lockedParts, m_settings->renderLockedParts()},
                                       {m_diffuse, bit(2)},
                                       {m_alpha, bit(1)},
                                       {m_surfaceID, bit(5)}}) {
        // The box's slot would write the value straight back to the settings and refresh the
        // panel.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
}

void RenderDialog::outputTypeChanged(int type)
{
    // Swaps the placeholder in the file name for the one that fits the new type: "{look}_v1"
    // becomes "{part}_v1" for masks and "{pass}_v1" for utility passes. This keeps a name that has
    // a placeholder acceptable to the checks in accept(). Text without one stays as it is.
    if (m_settings) {
        QString name = m_settings->fileName();
        const auto replace = [&name](const char *from, const char *to) {
            name.replace(QLatin1String(from), QLatin1String(to), Qt::CaseSensitive);
        };
        switch (type) {
        case RenderSettings::eOutputLooks:
            replace("{part}", "{look}");
            replace("{pass}", "{look}");
            break;
        case RenderSettings::eOutputMasks:
            replace("{look}", "{part}");
            replace("{pass}", "{part}");
            break;
        case RenderSettings::eOutputUtility:
            replace("{part}", "{pass}");
            replace("{look}", "{pass}");
            break;
        default:
            break;
        }
        m_settings->setFileName(name);
        m_settings->setOutputType(RenderSettings::OutputType(type));
    }
    // Runs after the type is stored, so the combo is set to the new value and not back to the old
    // one.
    renderPresetChanged();
    m_panel->updateUI();
}

void RenderDialog::lookSelectionChanged(int id)
{
    if (m_settings)
        m_settings->setLookSelection(RenderSettings::LookSelection(id));
    m_panel->updateUI();
}

void RenderDialog::lockedPartMasksChanged(int state)
{
    if (m_settings)
        m_settings->setRenderLockedParts(state != 0);
    m_panel->updateUI();
}

void RenderDialog::setPassBit(int bit, int state)
{
    if (m_settings) {
        QBitArray passes = m_settings->utilityPassSelection();
        // The array may come in empty or short, and setBit() needs the bit to exist. Seven bits
        // cover the numbers 1, 2 and 5 used here, and the added ones start as off.
        if (passes.size() <= bit)
            passes.resize(7);
        passes.setBit(bit, state != 0);
        m_settings->setUtilityPassSelection(passes);
    }
    m_panel->updateUI();
}

void RenderDialog::diffusePassChanged(int state)
{
    setPassBit(2, state);
}

void RenderDialog::alphaPassChanged(int state)
{
    setPassBit(1, state);
}

void RenderDialog::surfaceIDPassChanged(int state)
{
    setPassBit(5, state);
}

QVariant RenderDialog::value(Property *property)
{
    if (!m_settings)
        return QVariant();
    // The property's internal name is the key, so the names given in the constructor have to match
    // those the settings know.
    return m_settings->property(property->internalName());
}

void RenderDialog::setValue(Property *property, const QVariant &value, ChangeFlags)
{
    if (!m_settings)
        return;
    const QString name = property->internalName();
    if (name == QLatin1String("imageFormat")) {
        // The alpha channel can be embedded for the format names "png" and "tiff" and for no
        // other; the comparison is exact, so "PNG" would not match.
        const QString format = value.value<ImageFormatDesc>().name;
        m_embedAlphaProperty->setHint(QString::fromLatin1(kPropertyHintEnabled),
                                      format == QLatin1String("png") || format == QLatin1String("tiff"));
        m_panel->updateProperty(m_embedAlphaProperty);
    } else if (!m_singleImage && name == QLatin1String("editFileManually")) {
        m_fileProperty->setHint(QString::fromLatin1(kPropertyHintEnabled), value.toBool());
        m_panel->updateProperty(m_fileProperty);
    }
    m_settings->setProperty(name, value);
    m_controller->renderProject();
}

void RenderDialog::resetOutputType()
{
    // The signals are not blocked here, so a change of index also runs outputTypeChanged(0), which
    // puts {look} back in the file name, and turns the stack to its first page. If the index is 0
    // already, nothing happens.
    if (m_outputType)
        m_outputType->setCurrentIndex(0);
}

void RenderDialog::accept()
{
    const ProjectSP project = m_controller->project();
    // Returning before QDialog::accept() leaves the form open; the same holds for a cancelled file
    // or folder dialog below.
    if (!project || !m_settings)
        return;
    const QString defaultFolder
        = QSettings().value(QLatin1String(kDefaultRenderFolder), project->projectPath()).toString();
    QString folder;
    QString fileTemplate;
    if (m_singleImage) {
        QString path
            = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Render Project"), defaultFolder, QString());
        if (path.isEmpty())
            return;
        // A name without a suffix gets the chosen format: "shot" becomes "shot.png" when the
        // format is png.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + m_settings->imageFormat();
        folder = QFileInfo(path).path();
        fileTemplate = QFileInfo(path).fileName();
    } else {
        folder = m_settings->directory();
        fileTemplate = m_settings->fileName();
        // A directory set in the form is used as it stands; the user is asked for one when it is
        // empty.
        if (folder.isEmpty())
            folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Render Project"), defaultFolder,
                                                       QFileDialog::ShowDirsOnly);
    }
    if (folder.isEmpty()) {
        resetOutputType();
        return;
    }
    // Hides the form before the render starts; the rest of this method still runs and uses its
    // settings.
    QDialog::accept();
    QSettings().setValue(QLatin1String(kDefaultRenderFolder), folder);

    QSize size = m_settings->size();
    // A width or height below 1 counts as not set, and the project's size takes over.
    if (size.width() < 1 || size.height() < 1)
        size = project->size();

    // One image is always a look: settings left on masks by the batch form
    // would otherwise collect no parts and render nothing.
    const RenderSettings::OutputType type = m_singleImage ? RenderSettings::eOutputLooks : m_settings->outputType();
    const QVector<ViewSP> views{ViewSP(project->currentView())};
    QVector<LookSP> looks;
    if (!m_singleImage && type == RenderSettings::eOutputLooks) {
        if (m_settings->lookSelection() == RenderSettings::eAllLooks)
            looks = project->looks();
        else if (m_settings->lookSelection() == RenderSettings::eUserSelectionLooks)
            looks = m_controller->selectedLooks();
    }
    // Covers the choice of the current look, an empty user selection, the single image and the
    // types that collect no looks, so the list has at least one entry.
    if (looks.isEmpty())
        looks << project->workingLook();
    QVector<FilterSP> filters = project->filters();
    // A project without filters still gets one entry, a null filter, so that a task going through
    // the filters has something to render.
    if (filters.isEmpty())
        filters << FilterSP();
    const QVector<int> frames{project->currentFrame()};
    QList<PartSP> parts;
    if (!m_singleImage && type == RenderSettings::eOutputMasks) {
        for (const PartSP &part : project->parts())
            if (m_settings->renderLockedParts() || !part->isLocked())
                parts << part;
    }
    const QBitArray passes = m_settings->utilityPassSelection();
    int passCount = 0;
    // Counts bits 1 to 5 for the name check below; the task gets the whole selection. Bits 1 and 2
    // set give 2, which makes {pass} necessary.
    for (int i = 1; i <= 5; ++i)
        if (i < passes.size() && passes.testBit(i))
            ++passCount;

    // Without the placeholder several images would share one file name. A single image has one
    // look here, so it passes this check.
    if (type == RenderSettings::eOutputLooks && looks.size() >= 2 && !fileTemplate.contains(QLatin1String("{look}"))) {
        showError("To render multiple looks, the file name must contain \"{look}\".");
        return;
    }
    if (type == RenderSettings::eOutputMasks && parts.size() >= 2 && !fileTemplate.contains(QLatin1String("{part}"))) {
        showError("To render multiple masks, the file name must contain \"{part}\".");
        return;
    }
    if (type == RenderSettings::eOutputUtility && passCount >= 2 && !fileTemplate.contains(QLatin1String("{pass}"))) {
        showError("To render multiple utility passes, the file name must contain \"{pass}\".");
        return;
    }

    const QString path = folder + QLatin1Char('/') + fileTemplate;
    const QString format = m_settings->imageFormat();
    const int quality = m_settings->compressionRate();
    std::unique_ptr<RenderTask> task;
    if (type == RenderSettings::eOutputLooks) {
        // The list of filters goes in as a whole, so the number of images depends on it as well as
        // on the looks.
        task = std::make_unique<RenderTask>(project, views, looks, filters, frames, path, format, quality,
                                            m_settings->embedAlphaChannel(), m_settings->renderDiffuseOnly(), size);
        // One image per filter, each of the look that wears it: the shown
        // look for its own filter, every other look for its own, the shown
        // look for a filter no look uses. The shown look through the other
        // looks' filters would be an image of no look at all.
        if (m_singleImage)
            task->setLooksOfFilters(looksOfFilters(*project, filters));
    } else if (type == RenderSettings::eOutputMasks)
        task = std::make_unique<RenderTask>(project, views, parts, frames, path, format, quality, size);
    else
        task = std::make_unique<RenderTask>(project, views, frames, path, format, quality, size, passes);
    bool done = false;
    // Connected before render(), since the result is read right after that call returns. `done`
    // stays false if finished() does not come, and no message is shown then.
    connect(task.get(), &RenderTask::finished, this, [&done] { done = true; });
    task->render();
    // Copied out before the task goes. The task is reset by hand because the connected lambda
    // holds a reference to `done`, which was declared later and would otherwise be destroyed
    // before the task.
    const QStringList written = task->writtenFiles();
    task.reset();
    // The one image asked for becomes a file per filter: say which and where.
    if (m_singleImage && done && !written.isEmpty()) {
        QStringList names;
        for (const QString &file : written)
            names << QStringLiteral("    ") + QFileInfo(file).fileName();
        // The folder of the first file stands for them all, as they come from one path template.
        const QString where = QDir::toNativeSeparators(QFileInfo(written.first()).absolutePath());
        // The arg() calls take their values together, in one pass, so a "%1" or "%2" inside a
        // folder or file name is not mistaken for a place to fill.
        const QString text = written.size() == 1
                                 ? tr("The image was written to %1:\n%2").arg(where, names.first())
                                 : tr("%1 images were written to %2:\n%3")
                                       .arg(QString::number(written.size()), where, names.join(QLatin1Char('\n')));
        QMessageBox::information(nullptr, QStringLiteral("Render Project"), text, QMessageBox::Ok);
    }
    // The batch form starts from the first output type the next time it is used.
    if (!m_singleImage)
        resetOutputType();
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
