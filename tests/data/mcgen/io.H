#ifndef IO_H
#define IO_H

class io { 
 public  : 
  typedef status < std::vector<std::vector<int>> > LEVEL;
  typedef status < long long > Level;


  class IO { 
   public  : 
    virtual std::map<int, int> lookup(const char* key, std::vector<int> values) = 0;
    virtual unsigned long count(LEVEL level, Level other) = 0;
    virtual LEVEL level() = 0;
  } ;
} ;

#endif
