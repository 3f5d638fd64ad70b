/*
 * Turns the interrupted attempts that a look offered into the rows, note and buttons of a choice
 * dialog. MakeInterruptedChoice sorts one copy of the offers and builds the table, the
 * preselection and the note from it, so a row's index in the dialog also finds its attempt in
 * rows. The small text functions work only on the values given them; no file is read and no record
 * is changed here.
 */
#include "run/interrupted_choice.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "records/time_left.h"

namespace test_ {
namespace {

bool Own(const records::FoundRecord& found) { return found.place == records::FoundRecord::Spool; }

// 2026-12-15T09:41:07+03:00 as 2026-12-15 09:41.
std::string StartedText(const std::string& iso) {
  // Cutting from position 0 cannot throw, so a shorter or empty text passes through whole.
  std::string text = records::ShownText(iso.substr(0, 16));
  std::replace(text.begin(), text.end(), 'T', ' ');
  return text;
}

std::vector<std::string> Row(const records::FoundRecord& found, int askCount, int timeLimit) {
  const records::Record& r = found.record;
  // Split into minutes and seconds below: 754 seconds left become 12 and 34.
  const std::int64_t left = records::SecondsLeftOf(r, timeLimit);
  // The cells stand in the order of dialog.columns in MakeInterruptedChoice; a cell added or moved
  // here needs its heading moved there.
  return {records::LastStation(r),
          records::ShownText(r.surname),
          records::ShownText(r.group),
          StartedText(r.started),
          "вопрос " + std::to_string(r.onScreen) + " из " + std::to_string(askCount),
          records::TimeLeftText(static_cast<std::int32_t>(left / 60),
                                static_cast<std::int32_t>(left % 60)),
          SilenceText(found.unchangedSeconds)};
}

// Says which attempts "Новая попытка" ends: this station's own only.
std::string NewAttemptNote(const std::vector<records::FoundRecord>& offered) {
  // EndInterrupted picks the attempts it ends with the same function, so the note names the ones
  // it will end.
  const std::vector<records::FoundRecord> ended = records::EndedByNewAttempt(offered);
  if (ended.empty())
    return "«Новая попытка» не завершит ни одной попытки: попытки других станций останутся.";
  std::string names;
  for (const records::FoundRecord& found : ended)
    names += (names.empty() ? "" : ", ") + records::ShownText(found.record.surname) + " (" +
             records::ShownText(found.record.group) + ")";
  return std::string("«Новая попытка» завершит ") + (ended.size() == 1 ? "попытку" : "попытки") +
         " этой станции: " + names + ".";
}

}  // namespace

std::string SilenceText(long seconds) {
  if (seconds < 0) return "";
  if (seconds < 60) return "молчит меньше минуты";
  // Units are cut, not rounded: 3725 seconds are 62 minutes, shown as 1 hour 2 minutes, and 90000
  // seconds are 1500 minutes, shown as 1 day.
  const long minutes = seconds / 60;
  if (minutes < 60) return "молчит " + std::to_string(minutes) + " мин";
  if (minutes < 24 * 60)
    return "молчит " + std::to_string(minutes / 60) + " ч " + std::to_string(minutes % 60) + " мин";
  return "молчит " + std::to_string(minutes / (24 * 60)) + " дн";
}

std::string PassedOverText(const records::Interruptions& found) {
  std::vector<std::string> parts;
  if (found.skipped > 0)
    parts.push_back("пропущено записей: " + std::to_string(found.skipped) + " (слишком большие или повреждённые)");
  if (found.unread > 0) parts.push_back("не просмотрено старых записей: " + std::to_string(found.unread));
  if (found.cutShort) parts.push_back("папка ответила не целиком");
  std::string text;
  // The heading goes before the first part only, while text is still empty; later parts are joined
  // by semicolons.
  for (const std::string& part : parts) text += (text.empty() ? "Поиск попыток: " : "; ") + part;
  return text.empty() ? text : text + ".";
}

InterruptedChoice MakeInterruptedChoice(const records::Interruptions& found, int askCount, int timeLimit) {
  InterruptedChoice choice;
  choice.rows = found.offered;
  // The own ones first, as found; the others by station, surname and start.
  const auto key = [](const records::FoundRecord& f) {
    // False sorts before true, so own attempts lead. Their other key fields are blank and compare
    // equal, which leaves their order to the stable sort. The start is compared as text.
    return std::make_tuple(!Own(f), Own(f) ? "" : records::LastStation(f.record),
                           Own(f) ? "" : f.record.surname, Own(f) ? "" : f.record.started);
  };
  std::stable_sort(choice.rows.begin(), choice.rows.end(),
                   [&](const records::FoundRecord& x, const records::FoundRecord& y) { return key(x) < key(y); });
  platform::ChoiceDialog& dialog = choice.dialog;
  dialog.title = "Прерванная попытка";
  dialog.prompt =
      "Эти попытки теста прервались. Выберите попытку, чтобы её продолжить, или начните новую.";
  dialog.columns = {"Станция", "Фамилия", "Группа", "Начата", "Вопрос", "Осталось", "Молчит"};
  // Must follow the sort, or the dialog's rows and choice.rows would no longer match by index.
  for (const records::FoundRecord& row : choice.rows) dialog.rows.push_back(Row(row, askCount, timeLimit));
  // Enter takes the station's own attempt; another station's student is chosen by hand.
  dialog.selected = !choice.rows.empty() && Own(choice.rows.front()) ? 0 : -1;
  dialog.noneChosen = "Выберите попытку";
  dialog.note = NewAttemptNote(choice.rows);
  for (const std::string& line : found.unfit) dialog.note += "\n" + line;
  if (const std::string passedOver = PassedOverText(found); !passedOver.empty()) dialog.note += "\n" + passedOver;
  dialog.chooseButton = "Продолжить";
  dialog.otherButton = "Новая попытка";
  dialog.minutesLabel = "Дополнительное время, минут:";
  dialog.maxMinutes = records::kMaxExtraMinutes;
  return choice;
}

}  // namespace test_
