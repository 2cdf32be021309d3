#ifndef PANEL_STATUS_TYPE_REFINEMENT_H
#define PANEL_STATUS_TYPE_REFINEMENT_H

template  < typename MIXIN_LAYER_PARAMETER > 
class Panel_status_type_refinement :  public MIXIN_LAYER_PARAMETER { 
 public  : 
    typedef typename MIXIN_LAYER_PARAMETER::LEVEL  SUPERCLASS_LEVEL;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER::LEVEL > LEVEL;
    typedef typename MIXIN_LAYER_PARAMETER::Alarm  SUPERCLASS_Alarm;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER::Alarm > Alarm;
    typedef typename MIXIN_LAYER_PARAMETER::LEVEL  SUPERCLASS_LEVEL;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER::LEVEL > LEVEL;
    typedef typename MIXIN_LAYER_PARAMETER::Panel  Panel;

} ;

#endif
