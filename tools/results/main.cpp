// kvarel-results: the teacher's report on the records of a room.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attempt.h"
#include "doubts.h"
#include "every_core.h"
#include "platform/runtime/regular_file.h"
#include "record_files.h"
#include "report.h"

namespace {

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the operator's guide uses the same words.
void PrintUsage(std::ostream& out) {
  out << "kvarel-results - отчёт по результатам программы Kvarel\n"
         "\n"
         "Использование: kvarel-results [--csv ФАЙЛ] [--html ФАЙЛ] ПУТЬ...\n"
         "\n"
         "Читает записи попыток, которые Kvarel оставляет в папке результатов\n"
         "станции и в общей папке класса: все файлы .json в указанных папках\n"
         "(с вложенными) и указанные файлы. Незаконченная запись считается\n"
         "незавершённой попыткой; попытка, найденная дважды, считается один раз.\n"
         "Печатает таблицу: фамилия, группа, тест, начало, ответов из вопросов,\n"
         "верных ответов, оценка, завершена ли попытка, сколько времени она заняла\n"
         "(ч:мм:сс; у незавершённой - до последнего ответа) и вышло ли время\n"
         "теста. Если попытку продолжали после остановки станции или давали\n"
         "дополнительное время, добавляются столбцы: сколько раз попытку\n"
         "продолжали, сколько она стояла (ч:мм:сс) и сколько минут добавлено.\n"
         "Повреждённый или чужой файл называется в стандартном потоке ошибок\n"
         "и пропускается.\n"
         "\n"
         "Внутри папок программа читает только обычные файлы и не ходит по\n"
         "символическим ссылкам. Ссылку, именованный канал, устройство, папку,\n"
         "которую не открыть, и файл больше "
      << platform::SizeText(kMaxRecordBytes)
      << " она называет в стандартном\n"
         "потоке ошибок и пропускает, ничего не ожидая. Временные файлы Kvarel\n"
         "(имя начинается с .kvarel-) пропускаются молча.\n"
         "\n"
         "Запись пишет учётная запись студента, поэтому её можно подделать.\n"
         "Попытка считается сомнительной, если её копии (с той же станцией и тем\n"
         "же id) расходятся в ответах или завершённая копия расходится с другой;\n"
         "если в записи невозможные числа (верных больше, чем ответов, ответов\n"
         "больше, чем вопросов, отрицательные числа, оценка не от 2 до 5,\n"
         "осталось больше времени, чем дано на тест, конец, которому противоречат\n"
         "её же числа); если имя файла не то, что дала бы ему программа.\n"
         "Сомнительная попытка называется в стандартном потоке ошибок с причиной\n"
         "и файлами. В таблице и в отчёте HTML она стоит отдельно, под заголовком\n"
         "\"Сомнительные попытки\", каждой расходящейся копией с причиной; в CSV\n"
         "причина стоит в столбце \"Сомнение\". В средние, диаграмму оценок и\n"
         "таблицу вопросов сомнительная попытка не входит. Подделку, которая\n"
         "ничему не противоречит, программа не распознает.\n"
         "\n"
         "В CSV число ответов и число вопросов стоят в отдельных столбцах, время\n"
         "записано как ч:мм:сс. Поле с запятой, точкой с запятой, табуляцией,\n"
         "кавычкой или концом строки взято в кавычки; перед полем, которое\n"
         "начинается с =, +, - или @, стоит апостроф, чтобы электронная таблица\n"
         "не приняла его за формулу.\n"
         "\n"
         "В отчёте HTML оценки выделены цветом (5 и 4 - зелёным, 3 - жёлтым,\n"
         "2 - красным), попытки, на которых вышло время, отмечены. Средний балл -\n"
         "это средняя оценка; рядом стоит среднее число верных ответов из числа\n"
         "вопросов (если у попыток теста оно разное - из среднего). Дробные числа\n"
         "пишутся с запятой.\n"
         "\n"
         "Параметры:\n"
         "  --csv ФАЙЛ   записать таблицу в CSV (UTF-8, разделитель ;) со станцией,\n"
         "               оставшимся временем, SHA-256 теста и сомнением\n"
         "  --html ФАЙЛ  записать отчёт HTML: по каждому тесту попытки, оценки\n"
         "               диаграммой, средний балл и вопросы от самого трудного\n"
         "  --help       показать эту справку и выйти\n"
         "\n"
         "Код выхода:\n"
         "  0  все файлы прочитаны\n"
         "  1  файл или папка пропущены, попытка сомнительна или отчёт не записать\n"
         "  2  параметры неверны\n";
}

struct Options {
  std::string csv, html;
  std::vector<std::string> paths;
};

// False after a usage error, which has been reported.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if ((arg == "--csv" || arg == "--html") && i + 1 >= argc) {
      std::cerr << "kvarel-results: после " << arg << " нужно имя файла.\n";
      return false;
    } else if (arg == "--csv") {
      options.csv = argv[++i];
    } else if (arg == "--html") {
      options.html = argv[++i];
    } else if (arg.size() > 1 && arg.front() == '-') {
      std::cerr << "kvarel-results: неизвестный аргумент " << arg << " (см. --help).\n";
      return false;
    } else {
      options.paths.emplace_back(arg);
    }
  }
  if (!help && options.paths.empty()) {
    std::cerr << "kvarel-results: укажите папку или файл с результатами (см. --help).\n";
    return false;
  }
  return true;
}

struct FileRead {
  std::optional<Attempt> attempt;
  std::string error;
};

FileRead ReadOne(const FoundFile& file) {
  FileRead read;
  const RecordBytes bytes = ReadRecordFile(file, kMaxRecordBytes);
  if (!bytes.error.empty()) {
    read.error = bytes.error;
    return read;
  }
  read.attempt = ReadAttempt(bytes.bytes, read.error);
  if (read.attempt) read.attempt->files = {file.path};
  return read;
}

// Each result in its file's place.
std::vector<FileRead> ReadAll(const std::vector<FoundFile>& files) {
  std::vector<FileRead> reads(files.size());
  OnEveryCore(files.size(), [&](std::size_t i) { reads[i] = ReadOne(files[i]); });
  return reads;
}

bool WriteReport(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "kvarel-results: не записать " << file << ".\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }
  const FoundRecords found = FindRecords(options.paths);
  bool all = found.passedOver.empty();
  for (const std::string& passedOver : found.passedOver)
    std::cerr << "kvarel-results: " << passedOver << "\n";
  std::vector<FileRead> reads = ReadAll(found.files);
  std::vector<Attempt> attempts;
  for (std::size_t i = 0; i < found.files.size(); ++i) {
    if (reads[i].attempt) {
      attempts.push_back(std::move(*reads[i].attempt));
    } else {
      std::cerr << "kvarel-results: " << found.files[i].path << ": " << reads[i].error
                << ", пропущен.\n";
      all = false;
    }
  }
  attempts = OncePerAttempt(std::move(attempts));
  for (const Attempt& a : attempts) {
    if (a.doubts.empty()) continue;
    std::cerr << "kvarel-results: " << Joined(a.files, ", ") << ": сомнительная попытка ("
              << a.surname << ", " << a.group << ", станция " << a.station << ", начата "
              << a.started << "): " << Joined(a.doubts, "; ") << ".\n";
    all = false;
  }
  std::cout << AttemptTable(attempts);
  if (!options.csv.empty()) all = WriteReport(options.csv, AttemptCsv(attempts)) && all;
  if (!options.html.empty()) all = WriteReport(options.html, AttemptHtml(attempts)) && all;
  return all ? 0 : 1;
}
