#ifndef C_H
#define C_H

class c { 
 public  : 


  class C { 
   public  : 
  } ;
} ;

#endif
