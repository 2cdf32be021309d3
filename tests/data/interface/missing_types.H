#ifndef C_H
#define C_H

class c { 
 public  : 
  typedef status <  > ;
  typedef status <  > UNWRAPPED;


  class C { 
   public  : 
  } ;
} ;

#endif
