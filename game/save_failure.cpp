/*
 * Turns a failed write into an error box and a report-log line. TellSaveFailure reads the thread's
 * last error before any other call, builds the message in the game's language, and appends the
 * reason that SaveFailureReason picks for that code. TellStorySaveFailure builds the slot's path
 * first. It then puts the saved error back, so the reason still describes the failed write.
 */
#include "game/save_failure.h"

#include <string>

#include "data/log.h"
#include "data/msgbox.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "platform/base/errors.h"

const char* SaveFailureReason(unsigned long error, bool english) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return english ? "Writing there is not allowed." : "書き込みが許可されていません。";
    case ERROR_DISK_FULL:
      return english ? "The disk is full." : "ディスクの空きが足りません。";
    case ERROR_FILE_TOO_LARGE:
      return english ? "The file would be larger than this program may write." : "書き込めるファイルの大きさを超えます。";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return english ? "The folder does not exist." : "保存先のフォルダがありません。";
    default:
      return english ? "The file could not be written." : "ファイルを書き込めませんでした。";
  }
}

void TellSaveFailure(const char* path) {
  // Taken first, because the calls below could overwrite the thread's last error.
  const unsigned long error = GetLastError();
  const bool english = GameUsesEnglish();
  // A null path is shown as an empty file name.
  const char* file = path ? path : "";
  std::string text = english ? std::string("Could not save ") + file + "!\n"
                             : std::string("「") + file + "」の保存に失敗しました！\n";
  text += SaveFailureReason(error, english);
  ReportLogF("%s (%lu)", text.c_str(), error);
  ErrorBox(text.c_str());
}

void TellStorySaveFailure(int slot) {
  const unsigned long error = GetLastError();
  cString path;
  MakeStoryFileName(path, slot);
  // Building the path may change the last error, so the value read above is restored before
  // delegating.
  SetLastError(error);
  TellSaveFailure(path.c_str());
}
