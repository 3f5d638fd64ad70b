#pragma once
// Records as the program writes them, for tests to vary.
#include "records/record.h"

namespace records::testing {

// Three questions asked, all answered, two of them right: grade 4.
inline Record FinishedRecord() {
  Record r;
  r.id = "9f3c01aa";
  r.program = "Kvarel 2.0";
  r.station = "room12-st03";
  r.account = "student";
  r.testPath = "/srv/tests/algebra/Test.tst";
  r.testSha256 = std::string(64, 'a');
  r.askCount = 3;
  r.loadedCount = 5;
  r.timeLimit = 20;
  r.surname = "Петров";
  r.group = "7А";
  r.started = "2026-12-15T09:41:07+03:00";
  r.updated = r.ended = "2026-12-15T09:49:00+03:00";
  r.finished = true;
  r.endedBy = "answers";
  r.asked = 3;
  r.answered = 3;
  r.right = r.points = 2;
  r.rightAnswers = 2;
  r.wrong = 1;
  r.timeLeft = "12:07";
  r.grade = 4;
  r.gradeText = "Хорошо";
  r.questions = {{1, 4, "Сколько будет 2 + 2?", 2, "4", 1},
                 {2, 1, "Столица Франции?", 1, "Лион", 0},
                 {3, 5, "Корень из 9?", 3, "3", 1}};
  return r;
}

// The same run after its first answer, the second question on screen.
inline Record UnfinishedRecord() {
  Record r = FinishedRecord();
  r.updated = "2026-12-15T09:43:00+03:00";
  r.ended.clear();
  r.finished = false;
  r.endedBy.clear();
  r.answered = 1;
  r.right = r.points = 1;
  r.rightAnswers = 1;
  r.wrong = 0;
  r.timeLeft = "18:07";
  r.grade.reset();
  r.gradeText.reset();
  r.questions.resize(2);
  r.questions[1].answer = 0;
  r.questions[1].answerText.clear();
  r.questions[1].score = 0;
  return r;
}

}  // namespace records::testing
