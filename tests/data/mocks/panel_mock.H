#ifndef PANEL_MOCK_H
#define PANEL_MOCK_H

class panel_mock :  public panel::PANEL { 
 public  : 
  typedef panel::LEVEL LEVEL;
  typedef panel::TABLE TABLE;
  MOCK_METHOD((std::map<int, std::string>), lookup, ((const std::map<int, int>&), LEVEL), (override));
  MOCK_METHOD(LEVEL, current, (), (override));
  MOCK_METHOD(void, apply, (std::function<void(int, int)>, TABLE), (override));
  MOCK_METHOD(std::unique_ptr<int>, take, (std::unique_ptr<int>, int&&), (override));
  MOCK_METHOD(const std::string&, name, (), (override));
} ;

#endif
