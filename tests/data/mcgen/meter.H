#ifndef METER_H
#define METER_H

class meter { 
 public  : 
  typedef status < std::vector<std::vector<int>> > LEVEL;
  typedef status < long long > Level;


  class METER { 
   public  : 
  } ;
} ;

#endif
