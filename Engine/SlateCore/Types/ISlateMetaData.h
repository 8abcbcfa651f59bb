// Base of the metadata that creators attach to a widget (the MetaData common argument).
#pragma once

class ISlateMetaData
{
public:
  virtual ~ISlateMetaData() = default;
};
