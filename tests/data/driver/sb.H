#ifndef SB_H
#define SB_H

class sb { 
 public  : 
  typedef status < int > STATUS_POSITION;


  class SB { 
   public  : 
  } ;
} ;

#endif
