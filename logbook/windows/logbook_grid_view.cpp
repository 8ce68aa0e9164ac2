/*
 * Shows a LogbookGrid page in a table widget. Page row 0 holds the column captions, and page rows
 * 1 to kRows-1 sit in table rows 0 to kRows-2, so every public method takes page row numbers and
 * subtracts one. Column widths are kept in twips in the page. setColumnTwips writes them and sets
 * the matching pixel width, while the sectionResized handler records only the user's drags.
 * Columns flagged in fitColumns are widened to their usual texts once, when the grid is first
 * visible. Mouse presses on cells are handled here: they emit gridMouseDown, and a release on the
 * pressed cell emits gridClick.
 */
#include "logbook/windows/logbook_grid_view.h"

#include "logbook/store/logbook_page.h"
#include "platform/system/clock.h"
#include "platform/vb/units.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace {

// Maps Qt's buttons to the codes kept in GridMouseButton: left 1, right 2, middle 4, and 0 for any
// other button.
int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Returns the cell's item, first creating one that is enabled and selectable but has no edit flag,
// left-aligned and vertically centred, and handed to the table by setItem.
QTableWidgetItem* itemOf(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
    return item;
}

// The longest texts a column usually shows besides its header.
QStringList usualTexts(int column)
{
    // Column 1 gets a sample time for each month, so the widest month abbreviation in the current
    // font is measured. Column 0 and unknown columns get no texts.
    switch (column) {
    case 1: {
        QStringList times;
        for (int m = 1; m <= 12; ++m)
            times << QStringLiteral("28 %1 26  23:58").arg(months::abbrev(m));
        return times;
    }
    case 2: return {QStringLiteral("DL1ABC/P"), QStringLiteral("WB2WWW")};
    case 3: return {QStringLiteral("160")};
    case 4: return {QStringLiteral("BPSK31"), QStringLiteral("QPSK31"), QStringLiteral("RTTY")};
    case 5:
    case 6: return {QStringLiteral("599")};
    default: return {};
    }
}

} // namespace

LogbookGridView::LogbookGridView(LogbookGrid& page, QWidget* parent)
    : QTableWidget(LogbookGrid::kRows - 1, LogbookGrid::kColumns, parent), page_(page)
{
    setObjectName(QStringLiteral("LogbookPage"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Records a width the user dragged. While setColumnTwips is applying a width,
        // applyingWidths_ is set, so the stored twips are not replaced by a value converted back
        // from pixels.
        if (!applyingWidths_ && column >= 0 && column < LogbookGrid::kColumns)
            page_.columnWidths[static_cast<size_t>(column)] = twips::fromPixels(size);
    });
    // Either scroll bar moving emits the same gridScroll signal.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit gridScroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit gridScroll(); });
    applyLook();
    showPage();
}

void LogbookGridView::showPage()
{
    QStringList header;
    for (int c = 0; c < LogbookGrid::kColumns; ++c)
        header << page_.cell(0, c);
    setHorizontalHeaderLabels(header);
    for (int r = 1; r < LogbookGrid::kRows; ++r)
        for (int c = 0; c < LogbookGrid::kColumns; ++c) {
            QTableWidgetItem* item = itemOf(this, r - 1, c);
            // Compares before setting, so items whose text has not changed are not touched.
            if (item->text() != page_.cell(r, c))
                item->setText(page_.cell(r, c));
        }
    // Zero-width columns come out hidden, because setColumnTwips hides any column that has no
    // pixels.
    for (int c = 0; c < LogbookGrid::kColumns; ++c)
        setColumnTwips(c, page_.columnWidths[static_cast<size_t>(c)]);
    setShowGrid(page_.gridLines != 0);
    widenDefaultColumns();
}

void LogbookGridView::widenDefaultColumns()
{
    // Measured once the grid is shown, in its font and style as shown.
    if (!isVisible())
        return;
    // Only a flagged column with a nonzero width grows, to the larger of its stored width and
    // usualTwips, so hidden columns stay hidden. Every flag is cleared, so later calls leave
    // widths the user has set alone.
    for (int c = 0; c < LogbookGrid::kColumns; ++c) {
        const auto i = static_cast<size_t>(c);
        if (page_.fitColumns[i] && page_.columnWidths[i] > 0)
            setColumnTwips(c, std::max(page_.columnWidths[i], usualTwips(c)));
        page_.fitColumns[i] = false;
    }
}

void LogbookGridView::showEvent(QShowEvent* e)
{
    QTableWidget::showEvent(e);
    // Flags still pending from the constructor's showPage, which ran while the grid was hidden,
    // are used here on the first show.
    widenDefaultColumns();
}

void LogbookGridView::changeEvent(QEvent* e)
{
    QTableWidget::changeEvent(e);
    // The header row is a row of the grid: it shows its captions in the grid's font. Under a style
    // sheet it paints them, and before the window shows also measures its height, in its
    // viewport's font, which does not follow the header's own: a window fitted to its rows at
    // the first start would otherwise be fitted to the default font's header.
    if (e->type() == QEvent::FontChange) {
        horizontalHeader()->setFont(font());
        horizontalHeader()->viewport()->setFont(font());
    }
}

// Starts at column 1, so column 0 is never resized here, and it skips hidden columns. A column
// only ever grows: for example, one stored at 1200 twips whose content needs 1500 is set to 1500,
// and one already at 2000 is kept.
void LogbookGridView::widenColumnsToText()
{
    for (int c = 1; c < LogbookGrid::kColumns; ++c) {
        if (isColumnHidden(c))
            continue;
        // The 1 extra pixel is the grid line beside the cell.
        const int needed = std::max(usualTwips(c), twips::fromPixels(sizeHintForColumn(c) + 1));
        if (columnTwips(c) < needed)
            setColumnTwips(c, needed);
    }
}

int LogbookGridView::usualTwips(int column) const
{
    // Column 0 and out-of-range columns have no usual width and give 0.
    if (column < 1 || column >= LogbookGrid::kColumns)
        return 0;
    // Measured as the view measures a cell: the item's text in the grid's font with the style's
    // margins, and the grid line beside it.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // Starts from the header's size hint, so a caption wider than every sample text still sets the
    // width.
    int pixels = horizontalHeader()->sectionSizeHint(column);
    for (const QString& text : usualTexts(column)) {
        option.text = text;
        pixels = std::max(pixels, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    return twips::fromPixels(pixels + 1);
}

void LogbookGridView::setCell(int row, int column, const QString& text)
{
    // Page row 0, the captions, and any out-of-range cell are ignored.
    if (row < 1 || row >= LogbookGrid::kRows || column < 0 || column >= LogbookGrid::kColumns)
        return;
    // Writes the page first and then the item, so the page and the view agree.
    page_.cell(row, column) = text;
    itemOf(this, row - 1, column)->setText(text);
}

int LogbookGridView::Row() const
{
    // currentRow() is -1 when no cell is current, so this returns 0 in that case. Otherwise it
    // gives the page row number.
    return currentRow() + 1;
}

int LogbookGridView::Col() const
{
    // Gives column 0 when no cell is current (currentColumn() -1).
    return std::max(currentColumn(), 0);
}

void LogbookGridView::setRowCol(int row, int column)
{
    // Out-of-range values are clamped rather than ignored. For example, row 0 or below selects
    // page row 1, which is table row 0.
    setCurrentCell(std::clamp(row, 1, LogbookGrid::kRows - 1) - 1, std::clamp(column, 0, LogbookGrid::kColumns - 1));
}

QRect LogbookGridView::cellRect(int row, int column) const
{
    // visualRect is in viewport coordinates. Shifting it by the viewport's position gives a
    // rectangle relative to the view itself.
    const QRect r = visualRect(model()->index(row - 1, column));
    return r.translated(viewport()->pos());
}

int LogbookGridView::columnTwips(int column) const
{
    // Reads the stored twips, not the widget's current pixel width.
    return page_.columnWidths[static_cast<size_t>(column)];
}

void LogbookGridView::setColumnTwips(int column, int twipsWidth)
{
    if (column < 0 || column >= LogbookGrid::kColumns)
        return;
    // Clamped to the range 0 to 1000000 twips before it is stored.
    const int width = std::clamp(twipsWidth, 0, 1000000);
    page_.columnWidths[static_cast<size_t>(column)] = width;
    applyingWidths_ = true;
    const int pixels = twips::toPixels(width);
    // A width that comes to zero pixels hides the column rather than giving it width 0. The
    // column's last pixel width is kept for when it shows again.
    setColumnHidden(column, pixels == 0);
    if (pixels > 0)
        setColumnWidth(column, pixels);
    applyingWidths_ = false;
}

void LogbookGridView::setBackColor(std::int32_t rgb)
{
    backColor_ = rgb;
    applyLook();
}

void LogbookGridView::setTextColor(std::int32_t rgb)
{
    textColor_ = rgb;
    applyLook();
}

void LogbookGridView::setGridLinesShown(bool shown)
{
    // Stored as 1 or 0 in the page, so that showPage restores the same setting.
    page_.gridLines = shown ? 1 : 0;
    setShowGrid(shown);
}

void LogbookGridView::setRowTwips(int twipsHeight)
{
    // Negative heights count as 0, and the result is at least 1 pixel, which the constructor's
    // minimum section size of 1 allows.
    const int pixels = std::max(1, twips::toPixels(std::max(twipsHeight, 0)));
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, pixels);
    // The header gets the same height, so the caption row matches the data rows.
    horizontalHeader()->setFixedHeight(pixels);
}

int LogbookGridView::neededRowPixels() const
{
    // Font height plus the focus-frame margin and one pixel, above and below. For example, a 16 px
    // font with a 2 px margin needs 16 + 2·3 = 22 px, unless the header's own hint is taller.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    return std::max(fontMetrics().height() + 2 * margin, horizontalHeader()->sizeHint().height());
}

int LogbookGridView::frameAndScrollBarPixels() const
{
    // The frame on both sides plus the thickness of one scroll bar.
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar());
}

void LogbookGridView::scrollToFirstRow()
{
    // Page row 1 is the first data row, which is table row 0.
    page_.topRow = 1;
    verticalScrollBar()->setValue(0);
}

void LogbookGridView::applyLook()
{
    QPalette p = palette();
    // Base paints the cell backgrounds and Text paints the cell text.
    p.setColor(QPalette::Base, rgb::toColor(backColor_));
    p.setColor(QPalette::Text, rgb::toColor(textColor_));
    setPalette(p);
}

bool LogbookGridView::viewportEvent(QEvent* e)
{
    // The window handles presses and clicks on cells itself: a press records its button and a
    // left press makes the cell current; the release on the same cell is the click.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QModelIndex index = indexAt(m->position().toPoint());
        // Stored before the signal is emitted, so connected slots can read it. The second press of
        // a double click counts as a press too.
        GridMouseButton = static_cast<std::int16_t>(vbButton(m->button()));
        emit gridMouseDown(GridMouseButton);
        // Kept as (column, row), that is x = column and y = row. It is (-1, -1) when the press
        // landed outside every cell.
        pressedCell_ = index.isValid() ? QPoint(index.column(), index.row()) : QPoint(-1, -1);
        // Right and middle presses leave the current cell where it is.
        if (index.isValid() && m->button() == Qt::LeftButton)
            setCurrentCell(index.row(), index.column());
        // Returning true keeps QTableWidget's own press handling from running.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QModelIndex index = indexAt(m->position().toPoint());
        // A release on another cell or outside the cells gives no click. pressedCell_ is reset, so
        // a second release cannot click again.
        const bool sameCell = index.isValid() && QPoint(index.column(), index.row()) == pressedCell_;
        pressedCell_ = QPoint(-1, -1);
        if (sameCell)
            emit gridClick();
        return true;
    }
    // Moves are consumed so that dragging does not change the view's selection.
    case QEvent::MouseMove:
        return true;
    default:
        return QTableWidget::viewportEvent(e);
    }
}
