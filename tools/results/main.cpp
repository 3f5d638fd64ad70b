// kvarel-results: the teacher's report on the records of a room, or the
// room's live page during the exam.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attempt.h"
#include "gather.h"
#include "platform/runtime/durable_file.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/settings.h"
#include "report.h"
#include "result_sheets.h"
#include "room_main.h"
#include "test_key.h"
#include "workbook.h"

namespace {

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the operator's guide uses the same words.
void PrintUsage(std::ostream& out) {
  out << "kvarel-results - отчёт по результатам программы Kvarel\n"
         "\n"
         "Использование: kvarel-results [--csv|--html|--xlsx|--pdf ФАЙЛ]... ПУТЬ...\n"
         "\n"
         "Читает записи попыток, которые Kvarel оставляет в папке результатов\n"
         "станции и в общей папке класса: все файлы .json в указанных папках\n"
         "(с вложенными) и указанные файлы. Незаконченная запись считается\n"
         "незавершённой попыткой; попытка, найденная дважды, считается один раз.\n"
         "Печатает таблицу: фамилия, группа, тест, начало, ответов из вопросов,\n"
         "верных ответов (с баллом больше 0), сумма баллов, оценка, завершена ли\n"
         "попытка, сколько времени она заняла (ч:мм:сс; у незавершённой - до\n"
         "последнего ответа) и вышло ли время теста. Если попытку продолжали\n"
         "после остановки станции или давали дополнительное время, добавляются\n"
         "столбцы: сколько раз попытку продолжали, сколько она стояла (ч:мм:сс) и\n"
         "сколько минут добавлено.\n"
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
         "больше, чем вопросов, баллов больше, чем могут дать ответы, или они не\n"
         "сходятся с ответами, отрицательные числа, оценка не от 2 до 5,\n"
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
         "это средняя оценка; рядом стоят среднее число верных ответов из числа\n"
         "вопросов (если у попыток теста оно разное - из среднего) и среднее\n"
         "число баллов. Дробные числа пишутся с запятой.\n"
         "\n"
         "В конце каждого теста в отчёте HTML стоит анализ вопросов по\n"
         "завершённым попыткам: для каждого вопроса - сколько попыток его\n"
         "получили, лёгкость, различение, выбор каждого ответа (всеми, верхней и\n"
         "нижней половиной класса по сумме баллов) и отметки; для теста - среднее,\n"
         "медиана и стандартное отклонение сумм баллов и оценок, альфа Кронбаха и\n"
         "диаграмма сумм баллов. Наибольший балл вопроса и его ответы берутся из\n"
         "файла теста по пути из записей, если его SHA-256 тот же, иначе - из\n"
         "самих записей. Отметки ставятся, только если вопрос получили не меньше\n"
         "10 попыток.\n"
         "\n"
         "Рабочая книга (--xlsx) открывается в LibreOffice Calc и Excel двойным\n"
         "щелчком. На листе \"Попытки\" - столбцы CSV, где числа - числа, начало -\n"
         "дата и время, затраченное и оставшееся время и простой - длительности,\n"
         "оценки на цветном фоне, как в отчёте HTML. На листе \"Вопросы\" - анализ\n"
         "каждого вопроса, на листе \"Тесты\" - среднее, медиана и стандартное\n"
         "отклонение сумм баллов и оценок и альфа Кронбаха, на листах \"Ответы 1\",\n"
         "\"Ответы 2\"... - выбор каждого ответа по тестам в порядке листа \"Тесты\".\n"
         "Строка заголовков закреплена. Текст из записи остаётся текстом.\n"
         "\n"
         "Листы для печати (--pdf) - документ PDF на листах A4: по каждому тесту\n"
         "сводка по классу (оценки, средние, самые трудные вопросы), затем по\n"
         "листу на каждую попытку, кроме сомнительных, по группам и фамилиям. На\n"
         "листе - фамилия, группа, тест, дата, начало и конец, число вопросов и\n"
         "ответов, верные ответы, баллы, оценка, затраченное время, продолжение и\n"
         "дополнительное время, id попытки, SHA-256 теста и строки для подписей\n"
         "студента и оператора. Заголовок над листами - параметр "
      << platform::kSchoolHeadingKey
      << "\n"
         "файла настроек "
      << platform::SystemSettingsFile()
      << ". Дисплей не нужен.\n"
         "\n"
         "Живая страница класса:\n"
         "  kvarel-results --room СТРАНИЦА [--every СЕКУНДЫ] [--since ЧАСЫ] ПУТЬ...\n"
         "\n"
         "С --room программа во время экзамена просматривает папки раз в несколько\n"
         "секунд и после каждого просмотра заменяет файл СТРАНИЦА страницей HTML,\n"
         "которая сама перезагружается. Откройте её один раз в любом браузере как\n"
         "файл (сервер не нужен) и оставьте открытой; браузер не увидит её\n"
         "недописанной. Папки просматриваются заново, потому что в общих папках\n"
         "SMB и NFS уведомления об изменении файлов не работают; файл, у которого\n"
         "не изменились размер и время, заново не читается.\n"
         "\n"
         "На странице по каждому тесту (по SHA-256) плитки попыток в порядке\n"
         "станций: станция, фамилия, группа, папка теста, \"вопрос k из N\", число\n"
         "ответов, оставшееся время (между перезагрузками оно убывает на самой\n"
         "странице) и состояние. Строка вверху считает попытки в каждом состоянии.\n"
         "  идёт        станция пишет запись попытки\n"
         "  продолжена  попытку продолжили после остановки станции, и она идёт\n"
         "  нет связи   запись идущей попытки не менялась 45 секунд: станция\n"
         "              выключена, зависла или не достаёт до общей папки\n"
         "  завершена   тест окончен, рядом оценка\n"
         "  прервана    попытку завершил оператор (\"Новая попытка\") или её время\n"
         "              вышло, пока станция не работала\n"
         "\n"
         "Сколько запись не менялась, решают часы этого компьютера с той минуты,\n"
         "когда программа увидела её новую версию, а не часы станций. Пока идёт\n"
         "тест, Kvarel пишет запись каждые 15 секунд; запись прежнего формата\n"
         "пишется только после ответов, поэтому \"нет связи\" о ней не говорится.\n"
         "Файл, который не читается (например, застигнутый при копировании),\n"
         "оставляет плитке последнее целое состояние; повреждённым страница\n"
         "называет его, только если он не читается и при следующем просмотре.\n"
         "Временные файлы пропускаются. Каждый текст из записи экранирован, и\n"
         "страница ничего не загружает извне.\n"
         "\n"
         "Плитка видна, пока с конца попытки (у незаконченной - с последней\n"
         "записи) по времени в записи прошло не больше --since часов, а также\n"
         "--since часов после изменения записи, которое программа увидела сама.\n"
         "Программа работает до Ctrl-C или сигнала TERM и оставляет последнюю\n"
         "страницу на месте, с отметкой, что наблюдение остановлено.\n"
         "\n"
         "Параметры:\n"
         "  --csv ФАЙЛ       записать таблицу в CSV (UTF-8, разделитель ;) со\n"
         "                   станцией, оставшимся временем, SHA-256 теста и сомнением\n"
         "  --html ФАЙЛ      записать отчёт HTML: по каждому тесту попытки, оценки\n"
         "                   диаграммой, средний балл, вопросы от самого трудного\n"
         "                   и их анализ\n"
         "  --xlsx ФАЙЛ      записать рабочую книгу: попытки, анализ вопросов,\n"
         "                   тесты и выбор ответов по тестам\n"
         "  --pdf ФАЙЛ       записать листы для печати: сводку по каждому тесту\n"
         "                   и лист с подписями на каждую попытку\n"
         "  --room СТРАНИЦА  вести живую страницу класса в файле СТРАНИЦА\n"
         "  --every СЕКУНДЫ  с --room: просматривать папки каждые СЕКУНДЫ секунд\n"
         "                   (от 1 до 3600, по умолчанию 5)\n"
         "  --since ЧАСЫ     с --room: показывать попытки, оконченные за последние\n"
         "                   ЧАСЫ часов (больше 0 и не больше 1000, можно дробное:\n"
         "                   1,5; по умолчанию 3)\n"
         "  --help           показать эту справку и выйти\n"
         "\n"
         "Код выхода:\n"
         "  0  все файлы прочитаны; с --room: остановлена по Ctrl-C или сигналу TERM\n"
         "  1  файл или папка пропущены, попытка сомнительна или отчёт не записать;\n"
         "     с --room: последнюю страницу не записать\n"
         "  2  параметры неверны; с --room: первую страницу не записать\n";
}

struct Options {
  std::string csv, html, xlsx, pdf;
  std::vector<std::string> paths;
  // Optional rather than empty, so that --room counts as given whatever name follows it.
  std::optional<std::string> room;
  std::optional<std::string> every, since;
};

// Whole seconds from 1 to an hour.
std::optional<std::chrono::seconds> Seconds(const std::string& text) {
  int seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars stops at the first character it cannot use, so the end must be compared as well:
  // "5s" would otherwise pass as 5. Empty text and a number too big for int come back as an error.
  if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > 3600)
    return std::nullopt;
  return std::chrono::seconds(seconds);
}

// Hours, with a point or a comma; more than none and at most 1000.
std::optional<std::chrono::seconds> Hours(std::string text) {
  // from_chars knows only the point, whatever the locale, so "1,5" is turned into "1.5" first.
  std::replace(text.begin(), text.end(), ',', '.');
  double hours = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
  // Written as !(hours > 0) so that "nan", which from_chars accepts, is refused too; hours <= 0
  // would let it through. "inf" falls to the upper limit, and "1,5,5" to the test of the end.
  if (error != std::errc() || end != text.data() + text.size() || !(hours > 0) || hours > 1000)
    return std::nullopt;
  // The added 0.5 rounds to the nearest second, as the cast only cuts off: 0,333 hours is 1198.8
  // seconds and gives 1199, not 1198.
  return std::chrono::seconds(static_cast<long>(hours * 3600 + 0.5));
}

// False after a usage error, which has been reported.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if ((arg == "--csv" || arg == "--html" || arg == "--xlsx" || arg == "--pdf" ||
                arg == "--room") &&
               i + 1 >= argc) {
      std::cerr << "kvarel-results: после " << arg << " нужно имя файла.\n";
      return false;
    } else if ((arg == "--every" || arg == "--since") && i + 1 >= argc) {
      std::cerr << "kvarel-results: после " << arg << " нужно число (см. --help).\n";
      return false;
    } else if (arg == "--csv") {
      options.csv = argv[++i];
    } else if (arg == "--html") {
      options.html = argv[++i];
    } else if (arg == "--xlsx") {
      options.xlsx = argv[++i];
    } else if (arg == "--pdf") {
      options.pdf = argv[++i];
    } else if (arg == "--room") {
      options.room = argv[++i];
    } else if (arg == "--every") {
      options.every = argv[++i];
    } else if (arg == "--since") {
      options.since = argv[++i];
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
  if (options.room && (!options.csv.empty() || !options.html.empty() || !options.xlsx.empty() ||
                       !options.pdf.empty())) {
    std::cerr << "kvarel-results: --room не сочетается с --csv, --html, --xlsx и --pdf.\n";
    return false;
  }
  if (!options.room && (options.every || options.since)) {
    std::cerr << "kvarel-results: --every и --since задаются только вместе с --room.\n";
    return false;
  }
  return true;
}

// False after a usage error, which has been reported.
bool RoomSettingsOf(const Options& options, RoomOptions& room) {
  // Needs options.room to be set, which main checks before the call.
  room.page = *options.room;
  room.paths = options.paths;
  if (options.every) {
    // An option not given leaves the value that RoomOptions starts with.
    const auto every = Seconds(*options.every);
    if (!every) {
      std::cerr << "kvarel-results: --every " << *options.every << ": нужно целое число секунд от 1 до 3600.\n";
      return false;
    }
    room.every = *every;
  }
  if (options.since) {
    const auto since = Hours(*options.since);
    if (!since) {
      std::cerr << "kvarel-results: --since " << *options.since
                << ": нужно число часов больше 0 и не больше 1000, например 3 или 1,5.\n";
      return false;
    }
    room.since = *since;
  }
  return true;
}

// Whole or not at all, as the live page: a report that cannot be made or
// written leaves the previous one as it was.
bool WriteReport(const std::string& file, const platform::ByteProducer& produce) {
  try {
    platform::WriteFileDurably(
        file,
        [&](const auto& put) {
          try {
            produce(put);
          } catch (const platform::EWriteError& failure) {
            throw platform::EWriteError("«" + file + "»: " + failure.what());
          }
        },
        platform::kReadableFiles);
    return true;
  } catch (const platform::EWriteError& failure) {
    std::cerr << "kvarel-results: отчёт не записан: " << failure.what() << "\n";
    return false;
  }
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
  if (options.room) {
    RoomOptions room;
    if (!RoomSettingsOf(options, room)) return 2;
    return WatchRoom(room);
  }
  const bool analysed = !options.html.empty() || !options.xlsx.empty() || !options.pdf.empty();
  const GatheredRecords gathered = GatherRecords(options.paths, analysed);
  const ReportData& report = gathered.report;
  for (const std::string& note : gathered.notes) std::cerr << "kvarel-results: " << note << "\n";
  bool all = gathered.notes.empty();
  for (const ReportRow& a : report.rows) {
    if (!a.doubtful()) continue;
    std::cerr << "kvarel-results: " << Joined(a.files(), ", ") << ": сомнительная попытка ("
              << a.surname << ", " << a.group << ", станция " << a.station << ", начата "
              << a.started << "): " << Joined(a.doubts(), "; ") << ".\n";
    all = false;
  }
  WriteAttemptTable(report, [](std::string_view piece) { std::cout << piece; });
  if (!options.csv.empty())
    all = WriteReport(options.csv, [&](const auto& put) { WriteAttemptCsv(report, put); }) && all;
  const std::map<std::string, TestKey> keys =
      analysed ? TestKeysOf(report.testFiles) : std::map<std::string, TestKey>();
  if (!options.html.empty())
    all =
        WriteReport(options.html, [&](const auto& put) { WriteAttemptHtml(report, keys, put); }) &&
        all;
  const std::map<std::string, TestAnalysis> analyses = !options.xlsx.empty() || !options.pdf.empty()
                                                           ? AnalysesOf(report, keys)
                                                           : std::map<std::string, TestAnalysis>();
  if (!options.xlsx.empty())
    all = WriteReport(options.xlsx,
                      [&](const auto& put) { WriteAttemptWorkbook(report, analyses, put); }) &&
          all;
  if (!options.pdf.empty()) {
    std::string problem;
    const std::string heading = SchoolHeading(platform::SystemSettingsFile(), problem);
    if (!problem.empty())
      std::cerr << "kvarel-results: листы без заголовка школы: " << problem << "\n";
    all =
        WriteReport(options.pdf,
                    [&](const auto& put) { WriteResultSheets(report, analyses, heading, put); }) &&
        all;
  }
  return all ? 0 : 1;
}
