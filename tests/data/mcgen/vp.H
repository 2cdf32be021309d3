#ifndef VP_H
#define VP_H

class vp { 
 public  : 


  class VP { 
   public  : 
  } ;
} ;

#endif
