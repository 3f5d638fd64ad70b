// kvarel-results: the teacher's report on the records of a room.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "attempt.h"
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
         "теста. Повреждённый или чужой файл называется в стандартном потоке\n"
         "ошибок и пропускается.\n"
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
         "               оставшимся временем и SHA-256 теста\n"
         "  --html ФАЙЛ  записать отчёт HTML: по каждому тесту попытки, оценки\n"
         "               диаграммой, средний балл и вопросы от самого трудного\n"
         "  --help       показать эту справку и выйти\n"
         "\n"
         "Код выхода:\n"
         "  0  все файлы прочитаны\n"
         "  1  какой-то файл пропущен или отчёт не записать\n"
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
      std::cerr << "kvarel-results: после " << arg << " нужно имя файла\n";
      return false;
    } else if (arg == "--csv") {
      options.csv = argv[++i];
    } else if (arg == "--html") {
      options.html = argv[++i];
    } else if (arg.size() > 1 && arg.front() == '-') {
      std::cerr << "kvarel-results: неизвестный аргумент " << arg << " (см. --help)\n";
      return false;
    } else {
      options.paths.emplace_back(arg);
    }
  }
  if (!help && options.paths.empty()) {
    std::cerr << "kvarel-results: укажите папку или файл с результатами (см. --help)\n";
    return false;
  }
  return true;
}

struct FileRead {
  std::optional<Attempt> attempt;
  std::string error;
};

FileRead ReadOne(const std::filesystem::path& file) {
  FileRead read{std::nullopt, "не прочитать"};
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (!in || size < 0) return read;
  // A file too big for a record is not loaded to find that out.
  std::string bytes(static_cast<std::size_t>(std::min<std::streamoff>(size, MaxRecordBytes + 1)),
                    '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) return read;
  read.attempt = ReadAttempt(bytes, read.error);
  if (read.attempt) read.attempt->file = file.string();
  return read;
}

// The records under path, in the order found; false when it could not be walked.
bool FindRecords(const std::filesystem::path& path, std::vector<std::filesystem::path>& files) {
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    files.push_back(path);
    return true;
  }
  std::filesystem::recursive_directory_iterator it(
      path, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // A half-written copy starts with a dot and is not a record yet.
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(error) && it->path().extension() == ".json" && name.front() != '.')
      files.push_back(it->path());
  }
  if (!error) return true;
  std::cerr << "kvarel-results: " << path.string() << ": " << error.message() << "\n";
  return false;
}

// Reads the files on every core, each result in its file's place.
std::vector<FileRead> ReadAll(const std::vector<std::filesystem::path>& files) {
  std::vector<FileRead> reads(files.size());
  const std::size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w)
    threads.emplace_back([&, w] {
      for (std::size_t i = w; i < files.size(); i += workers) reads[i] = ReadOne(files[i]);
    });
  for (std::thread& t : threads) t.join();
  return reads;
}

bool WriteReport(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "kvarel-results: не записать " << file << "\n";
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
  std::vector<std::filesystem::path> files;
  bool all = true;
  for (const std::string& path : options.paths) all = FindRecords(path, files) && all;
  std::vector<FileRead> reads = ReadAll(files);
  std::vector<Attempt> attempts;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (reads[i].attempt) {
      attempts.push_back(std::move(*reads[i].attempt));
    } else {
      std::cerr << "kvarel-results: " << files[i].string() << ": " << reads[i].error
                << ", пропущен\n";
      all = false;
    }
  }
  attempts = OncePerAttempt(std::move(attempts));
  std::cout << AttemptTable(attempts);
  if (!options.csv.empty()) all = WriteReport(options.csv, AttemptCsv(attempts)) && all;
  if (!options.html.empty()) all = WriteReport(options.html, AttemptHtml(attempts)) && all;
  return all ? 0 : 1;
}
