#pragma once
// The texts of every message box vellum shows, and the table that gives each its style. Rows are
// found by their text, so callers pass one of these very texts.

#include "platform/base/Types.h"

namespace quillon::reprint {

// #0: start-up, unsupported Windows.
inline constexpr char kMsgUnsupportedWindows[] =
    "このWindowsバージョンでは動作しません。リプリントを終了します。";
// #1: start-up, earlier reprint tool running.
inline constexpr char kMsgEarlierToolRunning[] =
    "旧バージョンのリプリントと同時に起動できません。旧バージョンのリプリントを終了します。\nまた、"
    "旧バージョンのリプリントのアンインストールをお勧めします。";
// #2: start-up, status-manager library missing or incomplete.
inline constexpr char kMsgStatusManagerMissing[] =
    "ファイルが不正の為起動できません。リプリントを終了します。\nQuillonのセットアップが正しく行わ"
    "れてないか、ファイルが壊れている可能性があります。\nQuillonを再セットアップしてください。";
// #3: reprint: printer cannot print.
inline constexpr char kMsgCannotReprint[] =
    "再印刷できません。処理を中止します。\nプリンタの状態を確認するか、リプリント機能に関する設定に"
    "問題がないかを確認してください。\n詳細はヘルプをご覧ください。";
// #4: reprint: a request was refused.
inline constexpr char kMsgReprintFailed[] =
    "再印刷に失敗しました。再度、再印刷を実行してください。";
// #5: reprint: status refresh failed.
inline constexpr char kMsgStatusRefreshFailed[] =
    "プリンタの情報取得に失敗しました。処理を中止します。\n再度、再印刷を実行してください。";
// #6: delete: confirmation.
inline constexpr char kMsgDeleteConfirm[] = "選択されたドキュメントを削除しますか？";
// #7: delete failed, standard mode.
inline constexpr char kMsgDeleteFailed[] = "削除に失敗しました。\n再度、削除を実行してください。";
// #8: delete failed, job-combine mode.
inline constexpr char kMsgDeleteFailedContinue[] =
    "削除に失敗しました。\n削除できなかったドキュメントは、再度、削除を実行してください。\n処理を継"
    "続しますか？";
// #9: no caller; shown only in the show-all mode.
inline constexpr char kMsgReleaseConfirm[] = "選択されたドキュメントを解除しますか？";
// #10: page range outside the document.
inline constexpr char kMsgPageOutOfRange[] =
    "有効なページの範囲外です。\nページ数の範囲内の値を入力してください。";
// #11: first page after last page.
inline constexpr char kMsgFirstAfterLast[] = "開始ページが終了ページより大きくなっています。";
// #12: print order full.
inline constexpr char kMsgPrintOrderFull[] =
    "指定数の上限を超えました。ドキュメントを選択できません。";
// #13: copies outside 1 to 99.
inline constexpr char kMsgCopiesOutOfRange[] =
    "有効な部数の範囲外です。\n1～99の値を入力してください。";
// #14: job combine without chosen documents.
inline constexpr char kMsgNoDocumentChosen[] =
    "ドキュメントが選択されていません。\n再印刷したいドキュメントを選択してください。";
// #15: no documents, no printer or no status session.
inline constexpr char kMsgNoDocuments[] =
    "ドキュメントが見つかりません。\nリプリント機能の設定を確認してから、アプリケーションで印刷して"
    "ください。\n詳細はヘルプをご覧ください。";

// Not a row: shows every row in table order.
inline constexpr char kShowAllTrigger[] = "peek into logs";

struct MessageRow {
    const char* text;
    UINT style;
};

inline constexpr int kMessageCount = 16;
extern const MessageRow kMessageTable[kMessageCount];

// The caption of every box: the program title and one blank.
inline constexpr char kMessageTitle[] = "Quillon リプリント2";
inline constexpr char kMessageTitleBlank[] = " ";

} // namespace quillon::reprint
