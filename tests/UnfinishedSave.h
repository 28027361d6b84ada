#pragma once
// What an in-place save killed in the middle leaves in the folder of kept
// old bytes (LNInPlaceFolder()): the old bytes, and the record naming the
// file once they were whole.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "KRTJson.h"

inline void LeaveUnfinishedSave(const QString& AFolder, const QString& AId, const QString& AFile,
                                const std::string& AOld, bool ARecord = true) {
  ASSERT_TRUE(QDir().mkpath(AFolder));
  const QString base = AFolder + QLatin1Char('/') + AId;
  QFile old(base + QStringLiteral(".old"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(AOld.data(), qint64(AOld.size()));
  if (!ARecord) return;
  TKRTJsonValue record = TKRTJsonValue::NewObject();
  record.Add("fileName", AFile.toStdString());
  const std::string text = WriteJson(record);
  QFile info(base + QStringLiteral(".json"));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly));
  info.write(text.data(), qint64(text.size()));
}
