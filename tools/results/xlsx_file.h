#pragma once
// A spreadsheet workbook (.xlsx) as libxlsxwriter writes it: sheets of
// cells, each a text, a number, a date or a duration shown as such, whose
// rows are made as they are written so that a sheet of many rows is never
// held whole.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html_text.h"

// A local date and time, as a cell shows it.
struct DateTime {
  int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// What a cell holds and how it is shown.
struct Cell {
  enum Kind { Empty, Text, Number, Date, Duration, Percent, OneDecimal, TwoDecimals, Header };
  Kind kind = Empty;
  std::string text;
  double number = 0;
  DateTime date;
  const GradeColour* colour = nullptr;  // a grade's, on its colour

  Cell() = default;
  explicit Cell(Kind k, std::string t = {}, double n = 0)
      : kind(k), text(std::move(t)), number(n) {}
};

// A cell holds at most 32767 characters; a longer text is cut short rather
// than losing the workbook.
Cell TextCell(std::string text);
Cell NumberCell(double value, Cell::Kind kind = Cell::Number);
// Empty for nothing.
Cell NumberCell(std::optional<int> value);
Cell DecimalCell(std::optional<double> value, Cell::Kind kind);
Cell DurationCell(std::optional<long> seconds);
// A record's local time as it stands, 2026-12-15T09:41:07+03:00; its text
// when it is no such time.
Cell DateCell(const std::string& time);

// A sheet's rows are made as they are written.
struct Sheet {
  std::string name;
  std::vector<std::vector<Cell>> title;  // lines above the header
  std::vector<std::string> header;       // frozen, and printed on every page
  std::size_t rows = 0;
  std::function<std::vector<Cell>(std::size_t)> row;
};

// Writes the workbook in a scratch folder, a row at a time, then hands its
// bytes to out a piece at a time; throws platform::EWriteError when it cannot
// be made.
void WriteWorkbook(const std::vector<Sheet>& sheets,
                   const std::function<void(std::string_view)>& out);
