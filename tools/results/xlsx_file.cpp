#include "xlsx_file.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "platform/runtime/durable_file.h"

namespace {

// Characters, not bytes: the widths are in characters.
std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::size_t WidthOf(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Empty:
      return 0;
    case Cell::Date:
      return 16;
    case Cell::Duration:
      return 8;
    case Cell::Number: {
      char text[32];
      return static_cast<std::size_t>(std::snprintf(text, sizeof text, "%g", cell.number));
    }
    case Cell::Percent:
    case Cell::OneDecimal:
    case Cell::TwoDecimals:
      return 7;
    default:
      return Characters(cell.text);
  }
}

// Wide enough for the longest cell, but no text runs wider than a screen:
// measured as the rows are written and set once they are, which the library
// allows even when it keeps no row it has written.
class ColumnWidths {
 public:
  void Fit(std::size_t column, std::size_t width) {
    if (widths_.size() <= column) widths_.resize(column + 1, 0);
    widths_[column] = std::max(widths_[column], width);
  }
  lxw_error Set(lxw_worksheet* sheet) const {
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      const auto width = static_cast<double>(std::clamp<std::size_t>(widths_[c] + 2, 6, 60));
      const auto column = static_cast<lxw_col_t>(c);
      if (const lxw_error e = worksheet_set_column(sheet, column, column, width, nullptr)) return e;
    }
    return LXW_NO_ERROR;
  }

 private:
  std::vector<std::size_t> widths_;
};

// The formats a workbook's cells take, made once per workbook.
struct Formats {
  lxw_format* header;
  lxw_format* date;
  lxw_format* duration;
  lxw_format* percent;
  lxw_format* oneDecimal;
  lxw_format* twoDecimals;
  std::map<const GradeColour*, lxw_format*> grades;

  explicit Formats(lxw_workbook* book)
      : header(workbook_add_format(book)),
        date(workbook_add_format(book)),
        duration(workbook_add_format(book)),
        percent(workbook_add_format(book)),
        oneDecimal(workbook_add_format(book)),
        twoDecimals(workbook_add_format(book)) {
    if (!header || !date || !duration || !percent || !oneDecimal || !twoDecimals) return;
    format_set_bold(header);
    format_set_num_format(date, "yyyy-mm-dd hh:mm");
    // [h] keeps counting past a day instead of starting again at 0.
    format_set_num_format(duration, "[h]:mm:ss");
    format_set_num_format(percent, "0.0%");
    format_set_num_format(oneDecimal, "0.0");
    format_set_num_format(twoDecimals, "0.00");
    for (const GradeColour& colour : kGradeColours) {
      lxw_format* grade = workbook_add_format(book);
      grades[&colour] = grade;
      if (!grade) continue;
      format_set_bg_color(grade, Rgb(colour.fill));
      format_set_font_color(grade, Rgb(colour.text));
      format_set_align(grade, LXW_ALIGN_CENTER);
    }
  }

  // Every format there: the library gives none when it runs out of memory.
  bool Made() const {
    return header && date && duration && percent && oneDecimal && twoDecimals &&
           std::all_of(grades.begin(), grades.end(),
                       [](const auto& grade) { return grade.second; });
  }

  // "#2e7d32" or "#fff" as the library's 0xRRGGBB.
  static lxw_color_t Rgb(const char* html) {
    std::string hex = html + 1;
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    return static_cast<lxw_color_t>(std::stoul(hex, nullptr, 16));
  }

  lxw_format* Of(const Cell& cell) const {
    if (cell.colour) return grades.at(cell.colour);
    switch (cell.kind) {
      case Cell::Header:
        return header;
      case Cell::Date:
        return date;
      case Cell::Duration:
        return duration;
      case Cell::Percent:
        return percent;
      case Cell::OneDecimal:
        return oneDecimal;
      case Cell::TwoDecimals:
        return twoDecimals;
      default:
        return nullptr;
    }
  }
};

lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell,
                    const Formats& formats) {
  lxw_format* format = formats.Of(cell);
  switch (cell.kind) {
    case Cell::Empty:
      return format ? worksheet_write_blank(sheet, row, column, format) : LXW_NO_ERROR;
    case Cell::Text:
    case Cell::Header:
      // Written as a string, a text that starts with = stays text.
      return worksheet_write_string(sheet, row, column, cell.text.c_str(), format);
    case Cell::Date: {
      const DateTime& d = cell.date;
      lxw_datetime date{d.year,
                        static_cast<uint8_t>(d.month),
                        static_cast<uint8_t>(d.day),
                        static_cast<uint8_t>(d.hour),
                        static_cast<uint8_t>(d.minute),
                        static_cast<double>(d.second)};
      return worksheet_write_datetime(sheet, row, column, &date, format);
    }
    default:
      return worksheet_write_number(sheet, row, column, cell.number, format);
  }
}

lxw_error WriteSheet(lxw_workbook* book, const Sheet& sheet, const Formats& formats) {
  lxw_worksheet* out = workbook_add_worksheet(book, sheet.name.c_str());
  if (!out) return LXW_ERROR_PARAMETER_VALIDATION;
  // The header stays in sight however far the rows are scrolled.
  const auto headerRow = static_cast<lxw_row_t>(sheet.title.size());
  worksheet_freeze_panes(out, headerRow + 1, 0);
  // Printed, a sheet is as wide as the paper turned sideways, the header on every page.
  worksheet_set_landscape(out);
  worksheet_fit_to_pages(out, 1, 0);
  if (const lxw_error e = worksheet_repeat_rows(out, headerRow, headerRow)) return e;
  ColumnWidths widths;
  lxw_row_t row = 0;
  auto write = [&](const std::vector<Cell>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c)
      if (const lxw_error e = WriteCell(out, row, static_cast<lxw_col_t>(c), cells[c], formats))
        return e;
    ++row;
    return LXW_NO_ERROR;
  };
  for (const std::vector<Cell>& line : sheet.title)
    if (const lxw_error e = write(line)) return e;
  std::vector<Cell> header;
  for (const std::string& h : sheet.header) header.emplace_back(Cell::Header, h);
  for (std::size_t c = 0; c < sheet.header.size(); ++c) widths.Fit(c, Characters(sheet.header[c]));
  if (const lxw_error e = write(header)) return e;
  for (std::size_t r = 0; r < sheet.rows; ++r) {
    const std::vector<Cell> cells = sheet.row(r);
    for (std::size_t c = 0; c < cells.size(); ++c) widths.Fit(c, WidthOf(cells[c]));
    if (const lxw_error e = write(cells)) return e;
  }
  return widths.Set(out);
}

// Closes, and so frees, a workbook the writing left open when it threw.
struct OpenBook {
  lxw_workbook* book;
  ~OpenBook() {
    if (book) workbook_close(book);
  }
  lxw_error Close() { return workbook_close(std::exchange(book, nullptr)); }
};

// The library's part, checked at every step: the workbook is closed however
// the writing ended.
lxw_error WriteWorkbookFile(const std::string& path, const std::string& scratch,
                            const std::vector<Sheet>& sheets) {
  std::string tmpdir = scratch;
  // Constant memory: each row goes to the scratch folder as the next begins.
  lxw_workbook_options options{
      .constant_memory = LXW_TRUE, .tmpdir = tmpdir.data(), .use_zip64 = LXW_FALSE};
  OpenBook open{workbook_new_opt(path.c_str(), &options)};
  if (!open.book) return LXW_ERROR_CREATING_XLSX_FILE;
  const Formats formats(open.book);
  if (!formats.Made()) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (const Sheet& sheet : sheets)
    if (const lxw_error error = WriteSheet(open.book, sheet, formats)) return error;
  return open.Close();
}

// The workbook is a whole file only when the library has closed it; written
// in a folder of its own, its bytes then go where every report goes, a piece
// at a time.
void HandOn(const std::string& path, const std::function<void(std::string_view)>& out) {
  std::ifstream in(path, std::ios::binary);
  std::string piece(1 << 16, '\0');
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (in.gcount() > 0) out(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (!in.eof()) throw platform::EWriteError("рабочую книгу не прочесть из временной папки.");
}

}  // namespace

Cell TextCell(std::string text) {
  constexpr std::size_t kMost = 32766;  // and the ellipsis
  std::size_t characters = 0, cut = 0;
  for (; cut < text.size(); ++cut)
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && ++characters > kMost) break;
  if (cut < text.size()) text = text.substr(0, cut) + "…";
  return Cell(Cell::Text, std::move(text));
}

Cell NumberCell(double value, Cell::Kind kind) { return Cell(kind, {}, value); }
Cell NumberCell(std::optional<int> value) { return value ? NumberCell(*value) : Cell{}; }
Cell DecimalCell(std::optional<double> value, Cell::Kind kind) {
  return value ? NumberCell(*value, kind) : Cell{};
}

// A spreadsheet counts time in days.
Cell DurationCell(std::optional<long> seconds) {
  return seconds ? NumberCell(static_cast<double>(*seconds) / 86400, Cell::Duration) : Cell{};
}

Cell DateCell(const std::string& time) {
  Cell cell(Cell::Date);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(time.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute,
                  &second) != 6 ||
      year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 59)
    return time.empty() ? Cell{} : TextCell(time);
  cell.date = {year, month, day, hour, minute, second};
  return cell;
}

void WriteWorkbook(const std::vector<Sheet>& sheets,
                   const std::function<void(std::string_view)>& out) {
  const QTemporaryDir scratch(QDir::tempPath() + "/kvarel-results-XXXXXX");
  if (!scratch.isValid()) throw platform::EWriteError("нет временной папки для рабочей книги.");
  const std::string path = scratch.filePath("report.xlsx").toStdString();
  if (const lxw_error error = WriteWorkbookFile(path, scratch.path().toStdString(), sheets)) {
    // The library's own words, which end in a full stop.
    std::string why = lxw_strerror(error);
    if (why.empty() || why.back() != '.') why += '.';
    throw platform::EWriteError("рабочая книга не собрана: " + why);
  }
  HandOn(path, out);
}
